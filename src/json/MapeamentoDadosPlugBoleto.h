#pragma once

#include "FieldMap.h"

namespace json {

// The five field maps of the bank-slip API, built at load and freed at unload; null otherwise.
const FieldMap* MapeamentoTitulo();
const FieldMap* MapeamentoImpressao();
const FieldMap* MapeamentoCedente();
const FieldMap* MapeamentoConta();
const FieldMap* MapeamentoConvenio();

void buildPlugBoletoMaps();
void freePlugBoletoMaps();  // in the order Titulo, Impressao, Cedente, Conta, Convenio

}  // namespace json
