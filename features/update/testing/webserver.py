#!/usr/bin/env python3
"""A small web (and FTP) server for the downloader's and the update check's tests.

It listens on 127.0.0.1 at a free port, writes that port into the ready file (renamed into
place when complete) and ends when the stop file appears, when the stop file's folder is gone
(the test that started it has ended and deleted it), after --seconds, or after --requests
requests, whichever comes first. With --ended it writes that file once it has stopped serving.

HTTP paths (bodies are the pattern byte i = (7 * i + 3) & 0xFF unless a file is served):
  /type/<content type, %-encoded>/<size>   the size announced, the given type
  /parts/<count>/<size>                    octet-stream without Content-Length, in <count> writes
  /cut/<announced>/<sent>                  Content-Length <announced>, then <sent> bytes and close
  /slow/<size>/<pause ms>                  octet-stream, announced, one byte per write with pauses
  /trickle/<size>/<pause ms>               the same without Content-Length
  /stall/<size>/<silence s>                octet-stream without Content-Length: <size> bytes, then
                                           nothing for <silence s> seconds, then the end
  /file/<name>                             the file of the root folder as octet-stream
  /?...area=updateinfo...                  the root's updateinfo.ini, or with updateinfosig=1
                                           its updateinfo.sig (404 when the file is missing)
A file "delay" in the root holds milliseconds every HTTP answer waits first.
With --ftp it serves the root folder read-only over FTP to anonymous instead; of a file whose
name begins with "stall" it sends the first 100,000 bytes, then nothing while the transfer lasts
(a silence right after the start Wine's client reports as a failed open).
"""
import argparse
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def pattern(size, start=0):
    return bytes(((7 * i + 3) & 0xFF) for i in range(start, start + size))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"   # the end of a body without length is the closed connection

    def log_message(self, *args):
        pass

    def head(self, ctype, length):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()

    def send_file(self, path):
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            self.send_error(404)
            return
        self.head("application/octet-stream", len(data))
        self.wfile.write(data)

    def do_GET(self):
        self.server.count += 1
        delay = os.path.join(self.server.root, "delay")
        if os.path.exists(delay):
            with open(delay) as f:
                time.sleep(int(f.read().strip() or "0") / 1000.0)
        with open(self.server.log, "a") as log:
            log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        parts = [urllib.parse.unquote(p) for p in url.path.split("/")[1:]]
        query = urllib.parse.parse_qs(url.query)
        try:
            if parts[0] == "type":
                size = int(parts[2])
                self.head(parts[1], size)
                self.wfile.write(pattern(size))
            elif parts[0] == "parts":
                count, size = int(parts[1]), int(parts[2])
                self.head("application/octet-stream", None)
                step = (size + count - 1) // count
                for start in range(0, size, step):
                    self.wfile.write(pattern(min(step, size - start), start))
                    self.wfile.flush()
                    time.sleep(0.05)
            elif parts[0] == "cut":
                announced, sent = int(parts[1]), int(parts[2])
                self.head("application/octet-stream", announced)
                self.wfile.write(pattern(sent))
            elif parts[0] in ("slow", "trickle"):
                size, pause = int(parts[1]), int(parts[2]) / 1000.0
                self.head("application/octet-stream", size if parts[0] == "slow" else None)
                for i in range(size):
                    self.wfile.write(pattern(1, i))
                    self.wfile.flush()
                    time.sleep(pause)
            elif parts[0] == "stall":
                size, silence = int(parts[1]), float(parts[2])
                self.head("application/octet-stream", None)
                self.wfile.write(pattern(size))
                self.wfile.flush()
                time.sleep(silence)
            elif parts[0] == "file":
                self.send_file(os.path.join(self.server.root, os.path.basename(parts[1])))
            elif query.get("area") == ["updateinfo"]:
                name = "updateinfo.sig" if query.get("updateinfosig") == ["1"] else "updateinfo.ini"
                self.send_file(os.path.join(self.server.root, name))
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass   # the client went away: a cancelled download


def announce(ready, port):
    with open(ready + ".new", "w") as f:
        f.write("%d\n" % port)
    os.rename(ready + ".new", ready)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--stop", required=True)
    parser.add_argument("--log", default=os.devnull)
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--requests", type=int, default=200)
    parser.add_argument("--ftp", action="store_true")
    parser.add_argument("--ended")
    args = parser.parse_args()
    end = time.monotonic() + args.seconds
    control = os.path.dirname(os.path.abspath(args.stop))

    def wanted():
        """True while the server has reason to serve on."""
        return time.monotonic() < end and not os.path.exists(args.stop) and os.path.isdir(control)

    try:
        return serve(args, wanted)
    finally:
        if args.ended and os.path.isdir(os.path.dirname(os.path.abspath(args.ended))):
            announce(args.ended, 0)


def serve(args, wanted):
    if args.ftp:
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import DTPHandler, FTPHandler
        from pyftpdlib.servers import FTPServer
        import logging
        logging.disable(logging.CRITICAL)
        authorizer = DummyAuthorizer()
        authorizer.add_anonymous(args.root, perm="elr")

        class StallingDTPHandler(DTPHandler):
            """Sends a "stall" file's first bytes, then leaves the connection open and silent."""
            def stalls(self):
                name = getattr(self.file_obj, "name", "") or ""
                return isinstance(name, str) and os.path.basename(name).startswith("stall")

            def use_sendfile(self):
                return False if self.stalls() else DTPHandler.use_sendfile(self)

            def send(self, data):
                if self.stalls():
                    if self.tot_bytes_sent >= 100000:
                        self.del_channel()   # not written to again; closed with the session
                        return 0
                    data = data[:100000 - self.tot_bytes_sent]
                return DTPHandler.send(self, data)

        handler = FTPHandler
        handler.authorizer = authorizer
        handler.dtp_handler = StallingDTPHandler
        server = FTPServer(("127.0.0.1", 0), handler)
        server.max_cons = 8
        announce(args.ready, server.socket.getsockname()[1])
        while wanted():
            server.serve_forever(timeout=0.1, blocking=False)
        server.close_all()
        return 0

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root = args.root
    server.log = args.log
    server.count = 0
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    thread.start()
    announce(args.ready, server.server_address[1])
    while wanted() and server.count < args.requests:
        time.sleep(0.05)
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
