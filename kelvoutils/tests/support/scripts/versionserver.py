"""Loopback HTTP server for the version download tests.

    versionserver.py <mode> <folder>

Listens on 127.0.0.1 at a port of the system's choosing, writes the port to
<folder>/port once it listens, and logs every request ("path|user agent|pragma|
cache control") to <folder>/requests. Mode "files" serves <folder>/root as it
stands (http.server's own handler); the other modes answer every GET oddly:
"nolength" sends no content length, "longer" more bytes than announced,
"shorter" fewer, "huge" announces 4294967295 bytes, "silent" never answers.
"""
import http.server
import os
import sys
import time

MODE, FOLDER = sys.argv[1], sys.argv[2]


def log_request(handler):
    with open(os.path.join(FOLDER, "requests"), "a") as log:
        log.write("%s|%s|%s|%s\n" % (handler.path, handler.headers.get("User-Agent"),
                                     handler.headers.get("Pragma"), handler.headers.get("Cache-Control")))


class Files(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=os.path.join(FOLDER, "root"), **kwargs)

    def do_GET(self):
        log_request(self)
        super().do_GET()

    def log_message(self, *args):
        pass


class Odd(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        log_request(self)
        if MODE == "silent":
            time.sleep(60)
            return
        self.send_response(200)
        body = b"Version 12"
        if MODE == "longer":
            self.send_header("Content-Length", "5")
            body = b"12345" + b"x" * 100000
        elif MODE == "shorter":
            self.send_header("Content-Length", "10")
            body = b"12345"
        elif MODE == "huge":
            self.send_header("Content-Length", "4294967295")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Files if MODE == "files" else Odd)
with open(os.path.join(FOLDER, "port.tmp"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(FOLDER, "port.tmp"), os.path.join(FOLDER, "port"))
server.serve_forever()
