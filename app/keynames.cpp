// Key names of the script format: the OAPI_KEY_ suffixes.
#include <strings.h>

#include "script.h"

namespace talvor {

namespace {
struct KeyName {
  const char* name;
  DWORD code;
};
// Pairs each suffix's text with its constant, so K(F1) gives {"F1", OAPI_KEY_F1}; the table's
// order only decides which entry a search reaches first.
#define K(n) {#n, OAPI_KEY_##n}
const KeyName kKeys[] = {
    K(ESCAPE), K(1), K(2), K(3), K(4), K(5), K(6), K(7),
    K(8), K(9), K(0), K(MINUS), K(EQUALS), K(BACK), K(TAB), K(Q),
    K(W), K(E), K(R), K(T), K(Y), K(U), K(I), K(O),
    K(P), K(LBRACKET), K(RBRACKET), K(RETURN), K(LCONTROL), K(A), K(S), K(D),
    K(F), K(G), K(H), K(J), K(K), K(L), K(SEMICOLON), K(APOSTROPHE),
    K(GRAVE), K(LSHIFT), K(BACKSLASH), K(Z), K(X), K(C), K(V), K(B),
    K(N), K(M), K(COMMA), K(PERIOD), K(SLASH), K(RSHIFT), K(MULTIPLY), K(LALT),
    K(SPACE), K(CAPITAL), K(F1), K(F2), K(F3), K(F4), K(F5), K(F6),
    K(F7), K(F8), K(F9), K(F10), K(NUMLOCK), K(SCROLL), K(NUMPAD7), K(NUMPAD8),
    K(NUMPAD9), K(SUBTRACT), K(NUMPAD4), K(NUMPAD5), K(NUMPAD6), K(ADD), K(NUMPAD1), K(NUMPAD2),
    K(NUMPAD3), K(NUMPAD0), K(DECIMAL), K(F11), K(F12), K(NUMPADENTER), K(RCONTROL), K(DIVIDE),
    K(RALT), K(HOME), K(UP), K(PRIOR), K(LEFT), K(RIGHT), K(END), K(DOWN),
    K(NEXT), K(INSERT), K(DELETE),
};
#undef K
}  // namespace

// Scans the table in order and compares without regard to case, so "escape", "Escape" and "ESCAPE"
// all give OAPI_KEY_ESCAPE; on an unknown name it returns false and leaves *code as it was.
bool keyCode(const std::string& name, DWORD* code) {
  for (const auto& k : kKeys)
    if (strcasecmp(k.name, name.c_str()) == 0) {
      *code = k.code;
      return true;
    }
  return false;
}

}  // namespace talvor
