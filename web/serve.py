#!/usr/bin/env python3
"""Serves the web page on 127.0.0.1, compressed as a web host would (gzip when the browser asks).

    python3 web/serve.py DIR [PORT] [--sent FILE]     PORT 0 (the default) takes a free one

Prints "serving http://127.0.0.1:PORT/" once it listens. Only files under DIR are served.
--sent FILE appends a line "BYTES PATH" for each answer, the bytes as sent (compressed), so that a
test can add up what a visit transferred.
"""
import argparse
import gzip
import http.server
import os
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".html": "text/html",
         ".png": "image/png", ".txt": "text/plain; charset=utf-8", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    # As web hosts answer: Chromium revalidates a copy it has (If-None-Match) only over HTTP/1.1.
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    _gz = {}  # path -> (mtime, compressed bytes)
    sent_log = None  # the --sent file, open for appending
    sent_lock = threading.Lock()

    def note_sent(self, size):
        if self.sent_log:
            with self.sent_lock:
                self.sent_log.write(f"{size} {self.path}\n")
                self.sent_log.flush()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            super().do_GET()
            self.note_sent(os.path.getsize(path) if os.path.isfile(path) else 0)
            return
        st = os.stat(path)
        # A validator, as web hosts send: a copy the browser has (the service worker's download
        # right after the page's own) is answered with 304 and no body.
        tag = f'"{st.st_mtime_ns:x}-{st.st_size:x}-gz"'
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            self.note_sent(0)
            return
        cached = self._gz.get(path)
        if not cached or cached[0] != st.st_mtime_ns:
            with open(path, "rb") as f:
                cached = (st.st_mtime_ns, gzip.compress(f.read(), 6))
            self._gz[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.end_headers()
        self.wfile.write(body)
        self.note_sent(len(body))

    def log_message(self, fmt, *args):
        if os.environ.get("QUILLORY_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the web page on 127.0.0.1.")
    parser.add_argument("dir")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("--sent", metavar="FILE", help="append BYTES PATH for each answer to FILE")
    args = parser.parse_args()
    if args.sent:
        Handler.sent_log = open(args.sent, "a", encoding="utf-8")
    root, port = args.dir, args.port
    os.chdir(root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
