#pragma once

#include <QString>
#include <QUuid>
#include <vector>

namespace soap {

enum class PassingMode { ByValue, InOut, Out };

struct Parameter {
    QString name;
    QString type;  // a scalar of the run time or a catalog type of the interface's unit
    PassingMode mode = PassingMode::ByValue;
};

struct Operation {
    QString name;
    std::vector<Parameter> parameters;  // declaration order
    QString resultType;                 // empty: no result

    const Parameter* parameter(const QString& parameterName) const;
};

// What the interface type itself declares: its name, GUID, parent and operations.
struct InterfaceType {
    QString name;
    QUuid guid;
    QString parent = QStringLiteral("IInvokable");
    QString unit;                       // the service unit that declares it
    std::vector<Operation> operations;  // declaration order

    const Operation* operation(const QString& operationName) const;
};

// The run time's invoke options; only ioDocument is ever added by the catalog.
enum class InvokeOption { ioDefault, ioDocument, ioLiteral };

struct MethodInfo {
    QString internalName;
    QString externalName;  // empty: same as internalName
    QString returnName;    // attribute list naming the result element
    int xmlOptions = 0;
};

struct ParamInfo {
    QString methodName;
    QString internalParamName;
    QString externalParamName;    // empty: same as internalParamName
    QString namespaceAttributes;  // attribute list (Namespace, ArrayItemName) or empty
    int xmlOptions = 0;
};

// One registered interface with everything registered against it.
struct InterfaceEntry {
    InterfaceType type;
    QString nameSpace;
    QString wsdlEncoding;
    QString documentation;
    QString externalName;
    QString defaultSoapAction;                // "%operationName%" stands for the operation's name
    std::vector<InvokeOption> invokeOptions;  // empty: remote-procedure style
    std::vector<MethodInfo> methodInfos;      // registration order
    std::vector<ParamInfo> paramInfos;        // registration order

    bool isDocumentStyle() const;
    // The SOAP action of one operation: the default action with the operation's name put in.
    QString soapAction(const QString& operationName) const;
};

}  // namespace soap
