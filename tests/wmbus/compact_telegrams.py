#!/usr/bin/env python3
"""Makes the compact-frame telegrams of tst_records.cpp, tst_cli_telegram.cpp and
tst_telegramactions.cpp: meter TVN 44332211 (cold water), a full frame and compact frames that
refer to its layout by the format signature (the link layer's CRC over the full frame's DIF, DIFE,
VIF and VIFE bytes), in the clear and in mode 5 under KEY. Frames without their block CRCs."""
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY = bytes.fromhex('4B1F0E2D3C5A69788796A5B4C3D2E1F0')
M, A, V, T = 0x52CE, 0x44332211, 0x01, 0x16  # "TVN"


def crc(data):
    c = 0
    for b in data:
        c ^= b << 8
        for _ in range(8):
            c = ((c << 1) ^ 0x3D65) & 0xFFFF if c & 0x8000 else (c << 1) & 0xFFFF
    return c ^ 0xFFFF


HEADERS = [bytes.fromhex('0C13'), bytes.fromhex('046D'), bytes.fromhex('02FD17')]
SIGNATURE = crc(b''.join(HEADERS))


def link(ci_and_rest):
    body = bytes([0x44]) + M.to_bytes(2, 'little') + A.to_bytes(4, 'little') + bytes([V, T]) + ci_and_rest
    return bytes([len(body)]) + body


def telegram(ci, acc, data, encrypted):
    if encrypted:
        plain = b'\x2F\x2F' + data
        plain += b'\x2F' * (-len(plain) % 16)
        blocks = len(plain) // 16
        iv = M.to_bytes(2, 'little') + A.to_bytes(4, 'little') + bytes([V, T]) + bytes([acc]) * 8
        enc = Cipher(algorithms.AES(KEY), modes.CBC(iv)).encryptor()
        payload = enc.update(plain) + enc.finalize()
        config = (5 << 8) | (blocks << 4)
    else:
        payload, config = data, 0
    return link(bytes([ci, acc, 0x00]) + config.to_bytes(2, 'little') + payload).hex().upper()


def full(values):
    return b''.join(h + v for h, v in zip(HEADERS, values))


def compact(values, signature=SIGNATURE):
    records = full(values)
    return signature.to_bytes(2, 'little') + crc(records).to_bytes(2, 'little') + b''.join(values)


FIRST = [bytes.fromhex('78563412'), bytes.fromhex('2C301039'), bytes.fromhex('0000')]   # 12345.678 m³
LATER = [bytes.fromhex('88776655'), bytes.fromhex('2C311039'), bytes.fromhex('0400')]   # 55667.788 m³
print('signature', hex(SIGNATURE))
print('ClearFull    ', telegram(0x7A, 0x20, full(FIRST), False))
print('ClearCompact ', telegram(0x7B, 0x21, compact(LATER), False))
print('Mode5Full    ', telegram(0x7A, 0x30, full(FIRST), True))
print('Mode5Compact ', telegram(0x7B, 0x31, compact(LATER), True))
print('Mode5Stranger', telegram(0x7B, 0x32, compact(LATER, SIGNATURE ^ 0x1111), True))
print('ShortCompact ', telegram(0x7B, 0x33, compact(LATER)[:-3], False))
