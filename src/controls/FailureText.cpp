// Failure texts for message boxes. The reason is looked up by the system's own wording of
// each error number, which is the wording the file streams put into their texts.
#include "controls/FailureText.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace glimmo {
namespace {

const std::array<std::pair<int, const char*>, 11>& knownReasons() {
    static const std::array<std::pair<int, const char*>, 11> reasons{{
        {EACCES, "書き込みまたは読み込みの権限がありません。"},
        {EPERM, "この操作は許可されていません。"},
        {EROFS, "読み取り専用のファイルシステムです。"},
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {EDQUOT, "ディスクの使用量の上限に達しています。"},
        {ENOENT, "フォルダーまたはファイルがありません。"},
        {ENOTDIR, "パスの途中にフォルダーではなくファイルがあります。"},
        {EISDIR, "同じ名前のフォルダーがあります。"},
        {EEXIST, "同じ名前のファイルが既にあります。"},
        {ENAMETOOLONG, "名前が長すぎます。"},
        {EIO, "ディスクの読み書きでエラーが起きました。"},
    }};
    return reasons;
}

}  // namespace

QString SystemReason(const std::string& detail) {
    for (const auto& [number, reason] : knownReasons()) {
        const char* wording = std::strerror(number);
        if (detail.find(wording) != std::string::npos) return QString::fromUtf8(reason);
    }
    return {};
}

QString FailureText(const QString& sentence, const std::string& detail) {
    QString text = sentence;
    const QString reason = SystemReason(detail);
    if (!reason.isEmpty()) text += QStringLiteral("\n理由：") + reason;
    if (!detail.empty()) text += QStringLiteral("\n\n詳細：") + QString::fromUtf8(detail);
    return text;
}

}  // namespace glimmo
