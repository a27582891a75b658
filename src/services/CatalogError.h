#pragma once

#include <QString>
#include <stdexcept>

namespace services {

// A catalog resource that cannot be loaded; names the resource and the line.
class CatalogError : public std::runtime_error {
public:
    CatalogError(const QString& resource, int line, const QString& message)
        : std::runtime_error(
              (resource + u':' + QString::number(line) + QStringLiteral(": ") + message)
                  .toStdString()),
          m_resource(resource),
          m_line(line),
          m_message(message) {}

    const QString& resource() const { return m_resource; }
    int line() const { return m_line; }
    const QString& message() const { return m_message; }

private:
    QString m_resource;
    int m_line;
    QString m_message;
};

}  // namespace services
