// Serves a built site (scripts/web --serve, scripts/test-web): static files with the right types,
// gzip for those that shrink, no caching (the service worker keeps the offline copy), and HTTPS
// when given a certificate and key. Also serves extra folders under a prefix (the test site's
// scripts) and, with --promo DIR, a promotion server's files with the header a page on another
// origin needs to read them.
//
//   node web/serve.mjs --root DIR [--port N] [--host ADDR] [--cert FILE --key FILE]
//                      [--mount PREFIX=DIR]... [--ready-file FILE]
// Prints "serve: URL" once listening (and writes the port to --ready-file); port 0 takes a free one.
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const options = { root: null, port: 8080, host: '127.0.0.1', cert: null, key: null, mounts: [], readyFile: null, cors: false };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const a = argv[i], next = () => {
    if (i + 1 >= argv.length) usage(`${a} needs a value`);
    return argv[++i];
  };
  if (a === '--root') options.root = next();
  else if (a === '--port') options.port = Number(next());
  else if (a === '--host') options.host = next();
  else if (a === '--cert') options.cert = next();
  else if (a === '--key') options.key = next();
  else if (a === '--ready-file') options.readyFile = next();
  else if (a === '--cors') options.cors = true;
  else if (a === '--mount') {
    const m = /^(\/[A-Za-z0-9_./-]*?)\/?=(.+)$/.exec(next());
    if (!m) usage('--mount takes /PREFIX=DIR');
    options.mounts.push({ prefix: m[1] + '/', dir: path.resolve(m[2]) });
  } else usage(`unknown argument ${a}`);
}
function usage(why) {
  console.error(`serve: ${why}\nusage: serve.mjs --root DIR [--port N] [--host ADDR] [--cert FILE --key FILE] [--mount /PREFIX=DIR] [--cors]`);
  process.exit(2);
}
if (!options.root) usage('--root is needed');
if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) usage('--port takes 0..65535');
if (!!options.cert !== !!options.key) usage('--cert and --key go together');
const root = path.resolve(options.root);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg', '.xml': 'application/xml',
  '.txt': 'text/plain; charset=utf-8', '.css': 'text/css; charset=utf-8',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.xml', '.txt', '.css']);
const gzipped = new Map();  // path -> {mtimeMs, bytes}

// The file a request names, inside its folder; null for anything outside it.
function resolve(urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  let base = root, rest = decoded;
  for (const m of options.mounts) {
    if (decoded.startsWith(m.prefix)) {
      base = m.dir;
      rest = decoded.slice(m.prefix.length - 1);
      break;
    }
  }
  const file = path.resolve(base, '.' + path.posix.normalize('/' + rest));
  if (file !== base && !file.startsWith(base + path.sep)) return null;
  return file;
}

function handle(req, res) {
  const url = new URL(req.url, 'http://x');
  const headers = { 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
  if (options.cors) headers['Access-Control-Allow-Origin'] = '*';
  if (req.method === 'OPTIONS' && options.cors) {
    res.writeHead(204, { ...headers, 'Access-Control-Allow-Methods': 'GET, POST', 'Access-Control-Allow-Headers': 'Content-Type' });
    return res.end();
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, headers);
    return res.end();
  }
  let file = resolve(url.pathname);
  if (file && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
    return res.end('not found\n');
  }
  const ext = path.extname(file);
  headers['Content-Type'] = types[ext] || 'application/octet-stream';
  if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
  const stat = fs.statSync(file);
  let body;
  if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    let cached = gzipped.get(file);
    if (!cached || cached.mtimeMs !== stat.mtimeMs) {
      cached = { mtimeMs: stat.mtimeMs, bytes: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
      gzipped.set(file, cached);
    }
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
    body = cached.bytes;
  } else {
    body = fs.readFileSync(file);
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
}

const server = options.cert
  ? https.createServer({ cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) }, handle)
  : http.createServer(handle);
server.listen(options.port, options.host, () => {
  const port = server.address().port;
  const scheme = options.cert ? 'https' : 'http';
  // On every address: the ones a phone on the same network can open.
  const hosts = options.host === '0.0.0.0' || options.host === '::'
    ? Object.values(os.networkInterfaces()).flat()
      .filter((a) => a && !a.internal && (a.family === 'IPv4' || a.family === 4)).map((a) => a.address)
    : [options.host];
  for (const h of hosts.length ? hosts : [options.host]) console.log(`serve: ${scheme}://${h.includes(':') ? `[${h}]` : h}:${port}/`);
  if (options.readyFile) fs.writeFileSync(options.readyFile, String(port));
});
for (const sig of ['SIGINT', 'SIGTERM']) {
  process.on(sig, () => {
    if (server.closeAllConnections) server.closeAllConnections();
    server.close(() => process.exit(0));
  });
}
