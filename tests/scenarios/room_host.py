"""The program's server from a script: started on a free port of 127.0.0.1, and a room's host
as a WebSocket client of the script's own."""
import base64
import json
import os
import socket
import struct
import subprocess
import time

from window_support import fail


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def start_server(binary, port, options=(), stderr=None):
    """`zarubatosu --serve` on 127.0.0.1:port, once it says it serves there."""
    server = subprocess.Popen([binary, "--serve", "--listen", "127.0.0.1:%d" % port, *options],
                              stdout=subprocess.PIPE, stderr=stderr, text=True)
    if "serving at http://127.0.0.1:%d/" % port not in server.stdout.readline():
        server.kill()
        server.wait(timeout=10)
        fail("the server did not start")
    return server


class Host:
    """The room's host: a WebSocket client of its own on 127.0.0.1."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall(("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                             "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                             "Sec-WebSocket-Version: 13\r\n\r\n" % (port, key)).encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.receive()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            fail("the server did not take the WebSocket: %r" % head)

    def receive(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            fail("the server closed the host's connection")
        return chunk

    def exactly(self, n):
        while len(self.buffer) < n:
            self.buffer += self.receive()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def frame(self, opcode, data):
        mask = os.urandom(4)
        size = len(data)
        header = bytes([0x80 | opcode]) + (bytes([0x80 | size]) if size < 126 else
                                            bytes([0xFE]) + struct.pack(">H", size))
        self.socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def send(self, message):
        self.frame(1, json.dumps(message).encode())

    def message(self):
        """The next whole message, text as its JSON, a board as None; pings answered."""
        payload, kind = b"", None
        while True:
            first, second = self.exactly(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self.exactly(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self.exactly(8))[0]
            data = self.exactly(size)
            opcode = first & 0x0F
            if opcode == 9:
                self.frame(10, data)
                continue
            if opcode == 8:
                fail("the server closed the host's connection: %r" % data[2:])
            if opcode in (1, 2):
                kind = opcode
            payload += data
            if first & 0x80:
                return json.loads(payload) if kind == 1 else None

    def until(self, test, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            message = self.message()
            if message is not None and test(message):
                return message
        fail("the host never heard " + what)
