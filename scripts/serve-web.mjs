#!/usr/bin/env node
// Serves a built site (make web) on 127.0.0.1 and prints its address: any static web server does
// the same job; this one needs nothing but node. The browser tests and the benchmark import serve().
//   scripts/serve-web.mjs [SITE_DIR [PORT]]    (no PORT: the first free port from 8070 up; 0: any)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

// Module scripts load only with a JavaScript type, and the wasm compiles while it streams only
// with its own.
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".dat": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves `site` on 127.0.0.1; resolves to the server and its address once it listens.
export function serve(site, wanted = null) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = resolve(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types[extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });

  return new Promise((resolve_listening, reject) => {
    function listen(port) {
      server.once("error", (error) => {
        if (error.code === "EADDRINUSE" && wanted === null && port < 8100) listen(port + 1);
        else reject(error);
      });
      server.listen(port, "127.0.0.1", () => {
        resolve_listening({ server, address: `http://127.0.0.1:${server.address().port}/` });
      });
    }
    listen(wanted ?? 8070);
  });
}

if (process.argv[1] !== undefined && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const port = process.argv[3] === undefined ? null : Number(process.argv[3]);
  serve(process.argv[2] ?? "build-web/site", port).then(
    ({ address }) => console.log(address),
    (error) => {
      console.error(`serve-web: ${error.message}`);
      process.exit(1);
    },
  );
}
