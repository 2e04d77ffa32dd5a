// The save pipeline of the image window, step by step: the dialog's start, the chosen name,
// the questions after the dialog, then the write of the file (CaptureFile).
#pragma once

#include <QString>
#include <optional>

#include "settings/SaveFileTypes.h"

class QWidget;

namespace glimmo {

class TfrmDisp;
class TOpenDialogBtn;

// LastFolder when it is an existing folder other than the program's own (its first-run
// default; also the glimmo command's, where earlier versions stored it), else the user's
// pictures folder, else home.
QString SaveStartFolder(const QString& lastFolder);
// The folder part of a path, up to and including the last '/'.
QString FolderOfFile(const QString& fileName);
// Whether the name part (after the last '/') has an extension, even an empty one ("a.").
bool HasExtension(const QString& fileName);

// The file type of the save dialog's entry chosen at this moment, its last choice once
// closed; none for an index outside the types.
std::optional<TSaveFileType> DialogFileType(const TOpenDialogBtn& dialog);

// Runs the save dialog and writes the capture. True when a file was written (the flag is
// then 0); false when the user cancelled the dialog or declined to replace a file. Raises,
// with the file's name in the message, when the file could not be written; the flag then
// stays 1 and any file of that name is untouched.
bool SaveCapture(TfrmDisp& disp);
// SaveCapture with a failure shown in the error box instead of raised.
bool SaveCaptureReported(TfrmDisp& disp);

}  // namespace glimmo
