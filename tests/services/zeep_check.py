#!/usr/bin/python3
"""What zeep, an independent SOAP toolkit, reads from one of our WSDL documents.

  zeep_check.py operations WSDL
      one line per operation of the binding, in order: name(request element, ...) style action
  zeep_check.py request WSDL OPERATION ARGUMENTS_JSON
      the body of the request zeep builds, one line per element in document order:
      depth|{namespace}name|text
"""
import json
import sys

import zeep


def operations(wsdl):
    client = zeep.Client(wsdl)
    for service in client.wsdl.services.values():
        for port in service.ports.values():
            for name, op in port.binding._operations.items():
                params = [element[0] for element in op.input.body.type.elements]
                print("%s(%s) %s %s" % (name, ", ".join(params), op.style, op.soapaction or ""))


def request(wsdl, operation, arguments):
    client = zeep.Client(wsdl)
    envelope = client.create_message(client.service, operation, **json.loads(arguments))
    body = envelope.find("{http://schemas.xmlsoap.org/soap/envelope/}Body")

    def walk(element, depth):
        text = (element.text or "").strip() if len(element) == 0 else ""
        if element.get("{http://www.w3.org/2001/XMLSchema-instance}nil") == "true":
            text = "(nil)"
        print("%d|%s|%s" % (depth, element.tag, text))
        for child in element:
            walk(child, depth + 1)

    for child in body:
        walk(child, 0)


if __name__ == "__main__":
    if sys.argv[1] == "operations":
        operations(sys.argv[2])
    else:
        request(sys.argv[2], sys.argv[3], sys.argv[4])
