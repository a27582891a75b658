#pragma once

namespace hostdb {

// The ERP's own texts for the server errors a user meets most (KORVA.MENSAGEM_ERRO).
struct ErrorMessage {
    const char* code;
    const char* text;  // UTF-8
};
inline constexpr ErrorMessage kErrorMessages[] = {
    {"ORA-01476", "Divisão por zero em um cálculo. Verifique os pesos e quantidades lançados."},
    {"ORA-00001", "Registro já cadastrado."},
    {"ORA-02292", "O registro possui dependentes e não pode ser excluído."},
    {"ORA-01017", "Usuário ou senha inválidos."},
    {"ORA-01979", "Não foi possível habilitar o acesso do usuário ao sistema."},
};

}  // namespace hostdb
