// Hexadecimal digits in one place, for the fast mode's page and its
// workers: the frames' digests as the stats' text writes them.
const digits = '0123456789abcdef';
const codes = Array.from(digits, (digit) => digit.charCodeAt(0));

// Writes `bytes` as lower-case digits, two a byte, into the bytes `out`
// from `at`; gives where it stopped.
export function writeHex(bytes, out, at) {
  for (const byte of bytes) {
    out[at++] = codes[byte >> 4];
    out[at++] = codes[byte & 15];
  }
  return at;
}

// `bytes` as a text of the same digits.
export function hexText(bytes) {
  let text = '';
  for (const byte of bytes) text += digits[byte >> 4] + digits[byte & 15];
  return text;
}
