"""A UDP relay on loopback that flips one bit in every tenth datagram that the server sends to its client."""
import random
import selectors
import socket
import threading

LOOPBACK = "127.0.0.1"
LARGEST_DATAGRAM = 65536
POLL_SECONDS = 0.05  # how soon the relay notices that it is to stop


class FlippingRelay:
    """Clients connect to `port`; the relay speaks to the server from a port of its own, for the last client heard."""

    def __init__(self, server_port, every=10, seed=0):
        self.server = (LOOPBACK, server_port)
        self.every = every
        self.random = random.Random(seed)
        self.relayed = self.flipped = 0
        self._client = None
        self._running = True
        self._front = self._bound_socket()
        self._back = self._bound_socket()
        self.port = self._front.getsockname()[1]
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    @staticmethod
    def _bound_socket():
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((LOOPBACK, 0))
        return sock

    def _damaged(self, datagram):
        self.relayed += 1
        if self.relayed % self.every or not datagram:
            return datagram
        self.flipped += 1
        bit = self.random.randrange(len(datagram) * 8)
        damaged = bytearray(datagram)
        damaged[bit // 8] ^= 1 << bit % 8
        return bytes(damaged)

    def _run(self):
        with selectors.DefaultSelector() as selector:
            selector.register(self._front, selectors.EVENT_READ)
            selector.register(self._back, selectors.EVENT_READ)
            while self._running:
                for key, _ in selector.select(POLL_SECONDS):
                    datagram, sender = key.fileobj.recvfrom(LARGEST_DATAGRAM)
                    if key.fileobj is self._front:
                        self._client = sender
                        self._back.sendto(datagram, self.server)
                    elif self._client:
                        self._front.sendto(self._damaged(datagram), self._client)

    def close(self):
        self._running = False
        self._thread.join()
        self._front.close()
        self._back.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
