// The web tests' servers: the build folder's files on a free port of 127.0.0.1, or the
// program's own server (--serve) on a port of the caller's.
import {spawn} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createServer as createTcpServer} from 'node:net';
import path from 'node:path';

export async function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname);
    try {
      const body = readFileSync(path.join(dir, name));
      response.writeHead(200, {'Content-Type': types[path.extname(name)] ?? 'text/plain'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

export async function freePort() {
  const probe = createTcpServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const {port} = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// The program's server, and the address it says it serves at; `more` are further options.
export async function startProgramServer(nativeBinary, webDir, port, more = []) {
  const server = spawn(nativeBinary, ['--serve', '--listen', `127.0.0.1:${port}`, '--web-root',
                                      webDir, ...more], {stdio: ['ignore', 'pipe', 'pipe']});
  let said = '';
  server.stderr.on('data', (chunk) => process.stderr.write(chunk));
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server said only: ${said}`)), 20000);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = said.match(/serving at (https?:\/\/\S+)/);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${said}`)));
  });
  return {server, address};
}
