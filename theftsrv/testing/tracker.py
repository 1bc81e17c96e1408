#!/usr/bin/env python3
"""A tracking service for the anti-theft service's tests, on 127.0.0.1.

    tracker.py [--requests N] [--seconds S] -- COMMAND...

Listens on a free port, runs COMMAND with VELMORAK_TRACKER_PORT set to it and returns COMMAND's
exit code. COMMAND's output goes to a file that is copied to the tracker's own output when it
ends (so that what Wine prints on its debug channels can be asked for meanwhile). Every request it is sent is logged and answered with the configured reply (raw bytes,
HTTP head included), cut into the configured number of TCP segments with a pause between them.
It serves at most N tracked requests (further ones are closed unanswered) and stops listening
after S seconds. The test drives it on the same port with requests whose path begins with
"/control/":
    /control/reply?segments=N&data=HEX   the reply for the next requests
    /control/log?count=N&timeout=S       waits (at most S seconds) until N requests are logged,
                                         answers with them, each ended by a NUL byte
    /control/clear                       forgets the logged requests
    /control/output                      COMMAND's output so far
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse


class Tracker:
    def __init__(self, max_requests, output):
        self.output = output
        self.max_requests = max_requests
        self.served = 0
        self.reply = b''
        self.segments = 1
        self.log = []
        self.changed = threading.Condition()

    def control(self, path, query):
        params = urllib.parse.parse_qs(query)
        if path == '/control/reply':
            with self.changed:
                self.reply = bytes.fromhex(params.get('data', [''])[0])
                self.segments = max(1, int(params.get('segments', ['1'])[0]))
            return b'ok'
        if path == '/control/log':
            count = int(params.get('count', ['0'])[0])
            deadline = time.monotonic() + min(120.0, float(params.get('timeout', ['60'])[0]))
            with self.changed:
                while len(self.log) < count and time.monotonic() < deadline:
                    self.changed.wait(deadline - time.monotonic())
                return b''.join(entry + b'\0' for entry in self.log)
        if path == '/control/output':
            with open(self.output, 'rb') as output:
                return output.read()
        if path == '/control/clear':
            with self.changed:
                self.log = []
            return b'ok'
        return b'unknown'

    def serve(self, conn):
        conn.settimeout(60)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        data = b''
        try:
            while b'\r\n\r\n' not in data and len(data) < 65536:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            line = data.split(b'\r\n', 1)[0].decode('latin-1')
            parts = line.split(' ')
            target = urllib.parse.urlsplit(parts[1]) if len(parts) > 1 else None
            if target and target.path.startswith('/control/'):
                conn.sendall(self.control(target.path, target.query))
                return
            with self.changed:
                if self.served >= self.max_requests:
                    return
                self.served += 1
                self.log.append(data)
                reply, segments = self.reply, self.segments
                self.changed.notify_all()
            step = max(1, -(-len(reply) // segments))
            for start in range(0, len(reply), step):
                conn.sendall(reply[start:start + step])
                time.sleep(0.2)
        except OSError:
            pass
        finally:
            conn.close()


def main(argv):
    requests, seconds = 100, 500.0
    while argv and argv[0] != '--':
        option, value = argv[0], argv[1]
        if option == '--requests':
            requests = int(value)
        elif option == '--seconds':
            seconds = float(value)
        else:
            sys.exit(f'tracker.py: unknown option {option}')
        argv = argv[2:]
    command = argv[1:]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    listener.settimeout(0.5)
    output = tempfile.NamedTemporaryFile(prefix='tracker-', delete=False)
    tracker = Tracker(requests, output.name)
    until = time.monotonic() + seconds

    def accept():
        while time.monotonic() < until:
            try:
                conn, _ = listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=tracker.serve, args=(conn,), daemon=True).start()
        listener.close()

    threading.Thread(target=accept, daemon=True).start()
    env = dict(os.environ, VELMORAK_TRACKER_PORT=str(listener.getsockname()[1]))
    try:
        return subprocess.call(command, env=env, stdout=output, stderr=subprocess.STDOUT)
    finally:
        output.close()
        with open(output.name, 'rb') as copy:
            sys.stdout.buffer.write(copy.read())
        sys.stdout.flush()
        os.unlink(output.name)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
