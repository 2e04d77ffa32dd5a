/*
 * Writes a capture to a file through a stream that is committed only once the whole capture is
 * written. File-stream errors pass through unchanged, and any other failure is rethrown naming the
 * file.
 */
#include "document/CaptureFile.h"

#include <QFile>

#include "document/SaveFormats.h"
#include "toolkit/Exceptions.h"
#include "toolkit/SafeFileStream.h"

namespace glimmo {

void WriteCaptureFile(const TBitmap& capture, const QString& fileName, TSaveFileType type,
                      const TSettings& settings, const std::string& comment,
                      const TProgressEvent& progress) {
    try {
        TSafeFileStream stream(QFile::encodeName(fileName).toStdString());
        WriteCapture(capture, type, settings, comment, stream, progress);
        // Commit is reached only when WriteCapture returns normally.
        stream.Commit();
    } catch (const EFCreateError&) {
        throw;  // the file stream's own errors name the file and the system's reason
    } catch (const EWriteError&) {
        throw;
    } catch (const std::exception& error) {
        // For example, a failing encoder becomes "Cannot save "a.png". " followed by its own
        // message.
        throw Exception("Cannot save \"" + fileName.toStdString() + "\". " + error.what());
    }
}

}  // namespace glimmo
