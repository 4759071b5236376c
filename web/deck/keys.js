// The keyboard: keys typed on the page go to the focus vessel by their host
// names (the OAPI_KEY_ suffixes), modifiers first, joined by '+'.

const named = {
  Space: 'SPACE', Enter: 'RETURN', Escape: 'ESCAPE', Backspace: 'BACK', Tab: 'TAB',
  Minus: 'MINUS', Equal: 'EQUALS', BracketLeft: 'LBRACKET', BracketRight: 'RBRACKET',
  Semicolon: 'SEMICOLON', Quote: 'APOSTROPHE', Backquote: 'GRAVE', Backslash: 'BACKSLASH',
  Comma: 'COMMA', Period: 'PERIOD', Slash: 'SLASH', CapsLock: 'CAPITAL',
  NumpadMultiply: 'MULTIPLY', NumpadSubtract: 'SUBTRACT', NumpadAdd: 'ADD', NumpadDecimal: 'DECIMAL',
  NumpadEnter: 'NUMPADENTER', NumpadDivide: 'DIVIDE', NumLock: 'NUMLOCK', ScrollLock: 'SCROLL',
  Home: 'HOME', End: 'END', PageUp: 'PRIOR', PageDown: 'NEXT', Insert: 'INSERT', Delete: 'DELETE',
  ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT',
};
const modifiers = {
  ShiftLeft: 'LSHIFT', ShiftRight: 'RSHIFT', ControlLeft: 'LCONTROL', ControlRight: 'RCONTROL',
  AltLeft: 'LALT', AltRight: 'RALT',
};

// The host name of a key by its position on the keyboard (KeyboardEvent.code),
// so Shift+Numpad0 stays Numpad 0 whatever NumLock says.
export function keyName(code) {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (/^Numpad[0-9]$/.test(code)) return 'NUMPAD' + code.slice(6);
  if (/^F([1-9]|1[0-2])$/.test(code)) return code;
  return named[code] ?? null;
}

// "LSHIFT+NUMPAD0" for a key event, or null for a lone modifier or an unknown key.
export function chord(e) {
  if (modifiers[e.code]) return null;
  const key = keyName(e.code);
  if (!key) return null;
  const held = [];
  if (e.shiftKey) held.push('LSHIFT');
  if (e.ctrlKey) held.push('LCONTROL');
  if (e.altKey) held.push('LALT');
  return [...held, key].join('+');
}

// The keys each kind of vessel answers, for the help panel.
const launcher = [
  ['A', 'enter the target apogee, perigee, inclination (three boxes)'],
  ['P', 'arm the launch autopilot; again: stop the countdown'],
  ['C', 'open the Countdown window'],
  ['W', 'open the Altitude - Speed window'],
  ['D', 'screen instructions on/off'],
  ['J', 'jettison the stage / release the payload'],
  ['F', 'jettison the fairing'],
  ['Y', 'confirm flight termination after an alarm'],
];
const crewed = [['SPACE', 'abort; [SPACE] again to confirm']];
const pad = [
  ['A', 'attach mode on/off'],
  ['Shift+Numpad 4 / 6', 'attach mode: previous / next point'],
  ['Shift+Numpad 0', 'attach mode: attach or detach the launcher'],
];
const classKeys = [
  [/^Talvor_[MLSB]$/i, [...launcher, ...crewed]],
  [/^Talvor_[CHE]$/i, launcher],
  [/PadTa$|PadTc$/i, [...pad, ['K', 'lower arm'], ['0', 'middle arm'], ['G', 'upper arms'], ['1', 'base clamps']]],
  [/PadTb$/i, [...pad, ['G', 'arm 1'], ['K', 'arm 2'], ['1', 'arm 3'], ['2', 'arm 4'], ['3', 'base clamps'], ['4', 'gates']]],
  [/CrossWay/i, [['G', 'swing the tower away / back'], ['K', 'crew access arm']]],
];

export function keysOf(cls) {
  for (const [re, keys] of classKeys) if (re.test(cls ?? '')) return keys;
  return [];
}

// Names of the moving parts of ground objects: one animation per key sequence,
// in the order of the sequence tables.
const partNames = [
  [/PadTa$|PadTc$/i, ['lower arm', 'upper arms', 'base clamps', 'middle arm']],
  [/PadTb$/i, ['arm 1', 'arm 2', 'arm 3', 'arm 4', 'base clamps', 'gates']],
  [/CrossWay/i, ['tower', 'crew arm']],
];
export function partName(cls, i) {
  for (const [re, names] of partNames) if (re.test(cls ?? '')) return names[i] ?? `part ${i + 1}`;
  return `part ${i + 1}`;
}
