/*
 * Turns a script file into a title and cleaned text. The suffix picks the route: PDF pages go
 * through the PDF reader, RTF through rtfPlainText(), and TXT and MD are decoded as strict UTF-8.
 * The routes meet in the same last steps, unifying line breaks and then cleaning, and a failure on
 * the way is returned as a ScriptFailure.
 */
#include "speech/ScriptImport.h"

#include "core/Files.h"
#include "platform/pdf/PdfText.h"
#include "speech/RtfText.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace zavoro::speech {

namespace {

QString unifyLineBreaks(QString text) {
    // The pair goes first; replacing lone CRs first would turn each CR LF into two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

core::Expected<QByteArray, ScriptFailure> readBytes(const QString& path) {
    auto bytes = core::files::readAll(path);
    if (!bytes)
        return core::unexpected(
            ScriptFailure::other(QStringLiteral("The file could not be read: %1").arg(bytes.error())));
    return *bytes;
}

} // namespace

core::Expected<QString, ScriptFailure> extractPDFText(const QString& path) {
    const auto pages = platform::pdf::readPageTexts(path);
    if (!pages) return core::unexpected(ScriptFailure::of(TeleprompterError::extractionFailed));
    QString text;
    for (std::size_t i = 0; i < pages->size(); ++i) {
        const auto& page = (*pages)[i];
        // An unreadable page adds neither text nor separator, so with the second of three pages
        // unreadable the first and third are still one blank line apart.
        if (!page.available) continue;
        text += page.text;
        if (i + 1 < pages->size()) text += QStringLiteral("\n\n");
    }
    return cleanImportedText(unifyLineBreaks(text));
}

core::Expected<ScriptText, ScriptFailure> readScriptFile(const QString& path) {
    const QFileInfo info(path);
    ScriptText result;
    result.title = info.completeBaseName();
    const QString ext = info.suffix().toLower();
    const bool known = ext == QLatin1String("txt") || ext == QLatin1String("md") ||
                       ext == QLatin1String("rtf") || ext == QLatin1String("pdf");
    if (!known) return core::unexpected(ScriptFailure::of(TeleprompterError::unsupportedFormat));
    // A file of exactly the limit passes. A missing file has size 0 and passes too, and is then
    // reported by the read itself.
    if (info.size() > maxScriptFileSize)
        return core::unexpected(ScriptFailure::of(TeleprompterError::fileTooLarge));

    if (ext == QLatin1String("pdf")) {
        auto text = extractPDFText(path);
        if (!text) return core::unexpected(text.error());
        result.text = *text;
        return result;
    }
    auto bytes = readBytes(path);
    if (!bytes) return core::unexpected(bytes.error());
    QString text;
    if (ext == QLatin1String("rtf")) {
        auto plain = rtfPlainText(*bytes);
        if (!plain) return core::unexpected(ScriptFailure::of(TeleprompterError::extractionFailed));
        text = *plain;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion runs on this assignment, so hasError() has a meaning only after it.
        text = utf8.decode(*bytes);
        if (utf8.hasError())
            return core::unexpected(ScriptFailure::other(QStringLiteral("The file is not valid UTF-8 text")));
        // A byte order mark is no part of the script and would otherwise stand as an invisible
        // first character.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    }
    result.text = cleanImportedText(unifyLineBreaks(text));
    return result;
}

} // namespace zavoro::speech
