#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

namespace testing {

// The records of CSV text as Python's csv module reads them (an independent reader).
inline QList<QStringList> readCsv(const QByteArray& text) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import csv, io, json, sys\n"
                  "f = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')\n"
                  "json.dump(list(csv.reader(f)), sys.stdout)\n"});
    python.write(text);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    QList<QStringList> records;
    for (const QJsonValue& r : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& f : r.toArray()) fields << f.toString();
        records << fields;
    }
    return records;
}

// The records of a CSV file.
inline QList<QStringList> readCsvFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return readCsv(file.readAll());
}

}  // namespace testing
