#!/usr/bin/python3
"""A WSS peer built on the `websockets` library, for the client's tests (loopback only).

Usage: wss_test_sunucusu.py CERT KEY [CA [--yalniz-el-sikisma]]
With CA the TLS handshake requires a client certificate signed by it. Prints the chosen port
on the first line, then serves until standard input closes.

With --yalniz-el-sikisma the peer only shakes hands, as a plain blocking TLS server does: a
refused certificate gets its fatal alert on the wire (asyncio drops the connection without
one), and a completed handshake gets an HTTP 400.

Each text message is a command; anything else is echoed back:
  parcali            a fragmented text message "parçalı mesaj"
  buyuk:N            a text message of N characters
  ikili-buyuk:N      a binary message of N bytes
  kapat:KOD:NEDEN    close with that code and reason
  bozuk-utf8         a text frame that is not UTF-8
  ping               ping the client, then report "pong-geldi" once it answered
  sni                the TLS server name the client asked for
  baslik:AD          the value of request header AD
  kop                drop the TCP connection without a close frame
"""
import asyncio
import logging
import os
import socket
import ssl
import sys
import threading

import websockets
import websockets.legacy.server

# Dropped connections ("kop") are expected here; no tracebacks for them.
logging.getLogger("websockets").setLevel(logging.CRITICAL)

son_sni = {"ad": ""}


def sni_gordu(sslobj, ad, ctx):
    son_sni["ad"] = ad or ""


def desen(n):
    return ("0123456789abcdef" * (n // 16 + 1))[:n]


async def isle(ws, yol=None):
    try:
        async for mesaj in ws:
            if isinstance(mesaj, bytes):
                await ws.send(mesaj)
                continue
            komut, _, arguman = mesaj.partition(":")
            if komut == "parcali":
                await ws.send(["par", "çalı ", "mesaj"])
            elif komut == "buyuk":
                await ws.send(desen(int(arguman)))
            elif komut == "ikili-buyuk":
                await ws.send(desen(int(arguman)).encode())
            elif komut == "kapat":
                kod, _, neden = arguman.partition(":")
                await ws.close(int(kod), neden)
                return
            elif komut == "bozuk-utf8":
                await ws.write_frame(True, 0x1, b"ab\xc3\x28")
            elif komut == "ping":
                bekleyen = await ws.ping(b"yokla")
                await asyncio.wait_for(bekleyen, 5)
                await ws.send("pong-geldi")
            elif komut == "sni":
                await ws.send(son_sni["ad"])
            elif komut == "baslik":
                await ws.send(ws.request_headers.get(arguman, ""))
            elif komut == "kop":
                ws.transport.abort()
                return
            else:
                await ws.send(mesaj)
    except websockets.ConnectionClosed:
        pass


async def ana():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[1], sys.argv[2])
    ctx.sni_callback = sni_gordu
    if len(sys.argv) > 3:
        ctx.verify_mode = ssl.CERT_REQUIRED
        ctx.load_verify_locations(sys.argv[3])
    sunucu = await websockets.legacy.server.serve(
        isle, "127.0.0.1", 0, ssl=ctx, compression=None,
        max_size=None, ping_interval=None, close_timeout=2)
    print(sunucu.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


def yalniz_el_sikisma():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[1], sys.argv[2])
    ctx.verify_mode = ssl.CERT_REQUIRED
    ctx.load_verify_locations(sys.argv[3])
    dinleyici = socket.create_server(("127.0.0.1", 0))
    print(dinleyici.getsockname()[1], flush=True)
    while True:
        ham, _ = dinleyici.accept()
        ham.settimeout(5)
        try:
            tls = ctx.wrap_socket(ham, server_side=True)
            tls.recv(4096)
            tls.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            tls.close()
            continue
        except (ssl.SSLError, OSError):
            pass
        # The alert is out; read what the client sent after its side of the handshake so that
        # closing sends no reset that could overtake the alert.
        try:
            ham.shutdown(socket.SHUT_WR)
            while ham.recv(4096):
                pass
        except OSError:
            pass
        ham.close()


def stdin_kapaninca_cik():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=stdin_kapaninca_cik, daemon=True).start()
if sys.argv[4:] == ["--yalniz-el-sikisma"]:
    yalniz_el_sikisma()
else:
    asyncio.run(ana())
