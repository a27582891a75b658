#pragma once

// A PDF as `qpdf --check` sees it (cross-reference table, objects, every stream decoded, every
// page's content parsed): what qpdf says, empty when it finds nothing at all.
#include <QByteArray>
#include <QProcess>
#include <QTemporaryFile>
#include <string>

namespace fuzz {

inline std::string qpdfFindings(const QByteArray& pdf) {
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return "cannot write the file for qpdf";
    QProcess qpdf;
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file.fileName()});
    if (!qpdf.waitForFinished(30000)) return "qpdf did not run or did not finish";
    const QByteArray said = qpdf.readAll();
    if (qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0 ||
        !said.contains("No syntax or stream encoding errors found") || said.contains("WARNING"))
        return said.toStdString();
    return {};
}

}  // namespace fuzz
