// The web tests' server: the build folder's files on a free port of 127.0.0.1.
import {readFileSync} from 'node:fs';
import {createServer} from 'node:http';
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
