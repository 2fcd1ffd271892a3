// A bout in a link: both sets as .prg bytes, deflated and in base64url, in the fragment
// "#bout=1.<data>". Nothing leaves the browser.
const PREFIX = 'bout=1.';

async function through(stream, bytes) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text))
    throw new Error('not base64url');
  const s = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

/** The fragment for two .prg images. */
export async function encodeBout(prg1, prg2) {
  const joined = new Uint8Array(4 + prg1.length + prg2.length);
  new DataView(joined.buffer).setUint32(0, prg1.length);
  joined.set(prg1, 4);
  joined.set(prg2, 4 + prg1.length);
  return PREFIX + toBase64Url(await through(new CompressionStream('deflate-raw'), joined));
}

/** Whether the fragment (without '#') is meant to hold a bout. */
export function isBoutFragment(fragment) {
  return fragment.startsWith('bout=');
}

/** The two .prg images of a fragment; throws when it does not decode. */
export async function decodeBout(fragment) {
  if (!fragment.startsWith(PREFIX))
    throw new Error('unknown link version');
  const joined = await through(new DecompressionStream('deflate-raw'),
    fromBase64Url(fragment.slice(PREFIX.length)));
  if (joined.length < 4)
    throw new Error('too short');
  const n = new DataView(joined.buffer).getUint32(0);
  if (n > joined.length - 4)
    throw new Error('cut short');
  return [joined.slice(4, 4 + n), joined.slice(4 + n)];
}
