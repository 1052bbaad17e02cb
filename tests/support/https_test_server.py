"""A small HTTPS server on 127.0.0.1 for the tests of the web services.

Arguments: routes.json log.jsonl cert.pem key.pem. Prints the port it listens on, then serves
until it is terminated. The routes file is read at every request, so a test can change it
between requests. A route is chosen by the longest key that the request's path and query start
with; its fields:
  status    HTTP status (200)
  body      text of the body, or file: a file whose bytes are the body
  headers   extra headers
  redirect  answer 302 with this Location
  delay     seconds to wait before the body; with stall_after, after that many bytes
  chunk, pause   send the body in chunks of this size with this pause (seconds) between them
  close     close the connection without an answer
Every request is logged as one JSON line: method, path (with query), headers, body (base64).
"""
import base64
import http.server
import json
import os
import ssl
import sys
import time

routes_path, log_path, cert, key = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def route(self):
        with open(routes_path, encoding="utf-8") as f:
            routes = json.load(f)
        best = None
        for prefix in routes:
            if self.path.startswith(prefix) and (best is None or len(prefix) > len(best)):
                best = prefix
        return routes[best] if best is not None else {"status": 404, "body": ""}

    def record(self, body):
        entry = {"method": self.command, "path": self.path, "headers": dict(self.headers.items()),
                 "body": base64.b64encode(body).decode()}
        with open(log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    def answer(self, head):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.record(body)
        r = self.route()
        if r.get("close"):
            self.close_connection = True
            return
        if "redirect" in r:
            self.send_response(r.get("status", 302))
            self.send_header("Location", r["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "file" in r:
            with open(r["file"], "rb") as f:
                data = f.read()
        else:
            data = r.get("body", "").encode("utf-8")
        self.send_response(r.get("status", 200))
        for name, value in r.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if head:
            return
        stall_after = r.get("stall_after", 0)
        if stall_after:
            self.wfile.write(data[:stall_after])
            self.wfile.flush()
            data = data[stall_after:]
        if r.get("delay"):
            time.sleep(r["delay"])
        chunk = r.get("chunk", 0) or len(data) or 1
        for i in range(0, len(data), chunk):
            self.wfile.write(data[i:i + chunk])
            self.wfile.flush()
            if r.get("pause"):
                time.sleep(r["pause"])

    def do_GET(self):
        self.answer(False)

    def do_HEAD(self):
        self.answer(True)

    def do_POST(self):
        self.answer(False)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
print(server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
