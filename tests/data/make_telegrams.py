#!/usr/bin/env python3
"""Builds the wM-Bus test telegrams of tst_telegram.cpp and tst_cli_telegram.cpp that need frame
format B, security mode 7, a relayed extended link layer or a compact or format frame, independently of this
program's code: AES and AES-CMAC from Python's `cryptography` package, the CRC written out here.
Prints one `name = hex` line per telegram; the tests keep only the printed hex.

    python3 tests/data/make_telegrams.py
"""

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.cmac import CMAC


def crc(data: bytes) -> int:
    """The link layer CRC: polynomial 0x3D65, start 0, result inverted."""
    value = 0
    for byte in data:
        value ^= byte << 8
        for _ in range(8):
            value = ((value << 1) ^ 0x3D65) if value & 0x8000 else value << 1
            value &= 0xFFFF
    return value ^ 0xFFFF


def crc_bytes(data: bytes) -> bytes:
    return crc(data).to_bytes(2, "big")  # the link layer sends the CRC high byte first


def manufacturer(letters: str) -> bytes:
    code = 0
    for letter in letters:
        code = code * 32 + (ord(letter) - 64)
    return code.to_bytes(2, "little")


def link_layer(letters: str, bcd_id: str, version: int, device_type: int) -> bytes:
    """C, M, A of a frame (the length byte is added when the frame is complete)."""
    return bytes([0x44]) + manufacturer(letters) + bytes.fromhex(bcd_id)[::-1] + bytes([version, device_type])


def plain_frame(body: bytes) -> bytes:
    return bytes([len(body)]) + body


def format_b(body: bytes) -> bytes:
    """Frame format B: the length byte counts the CRCs; one CRC closes the first 126 bytes (blocks 1
    and 2), a longer frame has a second CRC over the rest at its end."""
    total = len(body) + 1 + 2  # with the length byte and the CRC of the last block
    if total > 128:
        total += 2
    frame = bytes([total - 1]) + body
    if total <= 128:
        return frame + crc_bytes(frame)
    return frame[:126] + crc_bytes(frame[:126]) + frame[126:] + crc_bytes(frame[126:])


def aes_cbc(key: bytes, iv: bytes, data: bytes) -> bytes:
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return encryptor.update(data) + encryptor.finalize()


def aes_ctr(key: bytes, counter: bytes, data: bytes) -> bytes:
    encryptor = Cipher(algorithms.AES(key), modes.CTR(counter)).encryptor()
    return encryptor.update(data) + encryptor.finalize()


def cmac(key: bytes, data: bytes) -> bytes:
    mac = CMAC(algorithms.AES(key))
    mac.update(data)
    return mac.finalize()


def pad_2f(data: bytes) -> bytes:
    return data + b"\x2f" * (-len(data) % 16)


def mode5(link: bytes, access: int, plain: bytes, key: bytes, ci: int = 0x7A, header: bytes = b"") -> bytes:
    """A transport header (short, or long when header holds its 8 identity bytes) with security
    mode 5: AES-CBC, IV from M, A (of the long header when there is one) and 8 times the access number."""
    data = pad_2f(plain)
    config = 0x0500 | (len(data) // 16) << 4
    identity = (header[4:6] + header[0:4] + header[6:8]) if header else link[1:9]
    iv = identity + bytes([access]) * 8
    return bytes([ci]) + header + bytes([access, 0x00]) + config.to_bytes(2, "little") + aes_cbc(key, iv, data)


def mode7(link: bytes, access: int, counter: int, plain: bytes, key: bytes, mac_key_byte_flip: bool = False,
          header: bytes = b"", tail: bytes = b"", with_mac: bool = True) -> bytes:
    """ELL (CI 0x8C), AFL (CI 0x90) with message counter and an 8-byte AES-CMAC, short transport
    header (or a long one, when header holds its 8 identity bytes) with security mode 7: keys derived
    from the meter's key by AES-CMAC over D, the message counter and the meter id (both as sent; the
    long header's id when there is one) and 7 times 0x07; AES-CBC with a zero IV; tail follows the
    encrypted blocks unencrypted, under the MAC. Without with_mac the AFL carries the message counter
    alone (authentication type 0, no MAC field)."""
    meter_id = header[0:4] if header else link[3:7]
    mcr = counter.to_bytes(4, "little")

    def derived(constant: int) -> bytes:
        return cmac(key, bytes([constant]) + mcr + meter_id + b"\x07" * 7)

    data = pad_2f(plain)
    config = 0x0700 | (len(data) // 16) << 4
    tpl = bytes([0x72 if header else 0x7A]) + header + bytes([access, 0x00]) + config.to_bytes(2, "little") + bytes([0x10])
    tpl += aes_cbc(derived(0x00), bytes(16), data) + tail
    if not with_mac:
        mcl = 0x20  # message counter present, no authentication
        fcl = 0x2800  # message control and message counter present, no MAC
        afl_fields = fcl.to_bytes(2, "little") + bytes([mcl]) + mcr
        return bytes([0x8C, 0x20, access, 0x90, len(afl_fields)]) + afl_fields + tpl
    mcl = 0x25  # the message counter enters the MAC; AES-CMAC with 8 bytes
    mac = cmac(derived(0x01), bytes([mcl]) + mcr + tpl)[:8]
    if mac_key_byte_flip:
        mac = bytes([mac[0] ^ 0x01]) + mac[1:]
    fcl = 0x2C00  # message control, message counter and MAC present
    afl_fields = fcl.to_bytes(2, "little") + bytes([mcl]) + mcr + mac
    return bytes([0x8C, 0x20, access, 0x90, len(afl_fields)]) + afl_fields + tpl


def ell_ctr(link: bytes, cc: int, counter_cc: int, access: int, session: int, payload: bytes, key: bytes) -> bytes:
    """Extended link layer (CI 0x8D) with AES-CTR: the payload CRC (low byte first) and the payload
    encrypted; counter block M, A, CC, SN, frame number and block counter (zero)."""
    sn = session.to_bytes(4, "little")
    plain = crc(payload).to_bytes(2, "little") + payload
    counter = link[1:9] + bytes([counter_cc]) + sn + bytes(3)
    return bytes([0x8D, cc, access]) + sn + aes_ctr(key, counter, plain)


def main() -> None:
    ell_key = bytes.fromhex("D3E1A05C6B27F48890113C5DEA7F2461")
    mode7_key = bytes.fromhex("6C1F0B8E2A93D4577E05C8B1F2A6394D")
    mode5_key = bytes(range(16))
    records = bytes.fromhex("0C1378563412 04FB0A1C020000 02FD170000")
    out = {}

    kam = link_layer("KAM", "75175732", 0x1B, 0x16)
    # The ELL-CTR telegram of the existing tests, in format B.
    ctr_body = kam + ell_ctr(kam, 0x20, 0x20, 0x6B, 0x20ABCDE3, bytes.fromhex("7804133930000002 59D007"), ell_key)
    out["EllCtrPlainFrame"] = plain_frame(ctr_body)
    out["EllCtrFormatB"] = format_b(ctr_body)
    # Relayed: the hop bit (0x10) set in CC by a repeater; counter block with CC as the meter sent it
    # (H and R clear), and the other way, with the relayed CC in the counter block.
    out["EllCtrRelayed"] = plain_frame(kam + ell_ctr(kam, 0x30, 0x20, 0x6B, 0x20ABCDE4, bytes.fromhex("78041339300000"), ell_key))
    out["EllCtrRelayedCcInCounter"] = plain_frame(kam + ell_ctr(kam, 0x30, 0x30, 0x6B, 0x20ABCDE4, bytes.fromhex("78041339300000"), ell_key))
    # Repeated access (R, 0x02) set as well.
    out["EllCtrRepeated"] = plain_frame(kam + ell_ctr(kam, 0x32, 0x20, 0x6C, 0x20ABCDE5, bytes.fromhex("78041339300000"), ell_key))

    amb = link_layer("AMB", "12345678", 0x00, 0x03)
    # A long frame in format B (two CRCs): mode 5 with 8 blocks.
    long_plain = b"\x2f\x2f" + bytes(range(0x20, 0x20 + 126))
    out["Mode5FormatBLong"] = format_b(amb + mode5(amb, 0x36, long_plain, mode5_key))

    xyz = link_layer("XYZ", "20481632", 0x01, 0x04)
    m7 = xyz + mode7(xyz, 0x41, 0x00000123, b"\x2f\x2f" + records, mode7_key)
    out["Mode7"] = plain_frame(m7)
    out["Mode7FormatB"] = format_b(m7)
    out["Mode7BadMac"] = plain_frame(xyz + mode7(xyz, 0x41, 0x00000123, b"\x2f\x2f" + records, mode7_key, True))

    # Mode 7 whose MAC checks but whose data does not begin 2F 2F; and one without encrypted blocks,
    # its records unencrypted, opened by its MAC alone.
    out["Mode7Not2F2F"] = plain_frame(xyz + mode7(xyz, 0x43, 0x00000125, b"\x00\x00" + records, mode7_key))
    out["Mode7MacOnly"] = plain_frame(xyz + mode7(xyz, 0x44, 0x00000126, b"", mode7_key, tail=records))
    # Mode 7 whose AFL carries the message counter but no MAC: the key decrypts it ("2F 2F"), but
    # nothing confirms the key.
    out["Mode7NoMac"] = plain_frame(xyz + mode7(xyz, 0x45, 0x00000127, b"\x2f\x2f" + records, mode7_key, with_mac=False))

    # Mode 7 with a long header: an adapter QRS 11223344 carrying the meter XYZ 87654321, whose id
    # enters the key derivation.
    adapter = link_layer("QRS", "11223344", 0x01, 0x37)
    meter = bytes.fromhex("87654321")[::-1] + manufacturer("XYZ") + bytes([0x42, 0x04])
    out["Mode7Long"] = plain_frame(adapter + mode7(adapter, 0x42, 0x00000124, b"\x2f\x2f" + records, mode7_key, header=meter))

    # Mode 5 behind an unencrypted ELL (CI 0x8D, ENC 0; the payload CRC over what follows, as sent).
    tpl = mode5(amb, 0x37, b"\x2f\x2f" + records, mode5_key)
    sn = (0x00001234).to_bytes(4, "little")
    out["Mode5BehindEll"] = plain_frame(amb + bytes([0x8D, 0x20, 0x37]) + sn + crc(tpl).to_bytes(2, "little") + tpl)

    # Compact frames with a transport header: CI 0x7B (short) and 0x73 (long, adapter QRS carrying
    # meter XYZ 87654321); after 2F 2F the format signature, the full frame's CRC and the values.
    compact = b"\x2f\x2f" + bytes.fromhex("A1B2 C3D4 78563412 1C020000")
    out["CompactShort"] = plain_frame(amb + mode5(amb, 0x38, compact, mode5_key, 0x7B))
    qrs = link_layer("QRS", "11223344", 0x01, 0x37)
    long_header = bytes.fromhex("87654321")[::-1] + manufacturer("XYZ") + bytes([0x42, 0x07])
    out["CompactLong"] = plain_frame(qrs + mode5(qrs, 0x39, compact, mode5_key, 0x73, long_header))

    # Format B on both sides of its one-CRC limit, the extended link layer's AES-CTR running to the
    # end: 128 bytes with one CRC after 126, and 131 bytes with a second CRC after a one-byte third block.
    out["EllCtrFormatBOneCrc"] = format_b(kam + ell_ctr(kam, 0x20, 0x20, 0x6D, 0x20ABCDE6, bytes([0x78]) + bytes(range(1, 107)), ell_key))
    out["EllCtrFormatBTwoCrcs"] = format_b(kam + ell_ctr(kam, 0x20, 0x20, 0x6E, 0x20ABCDE7, bytes([0x78]) + bytes(range(1, 108)), ell_key))

    # Format frames with a transport header: CI 0x6A (short) from AMB 12345678 and 0x6B (long, adapter
    # QRS carrying meter XYZ 87654321), mode 5 as the compact frames.
    out["FormatFrameShort"] = plain_frame(amb + mode5(amb, 0x3A, compact, mode5_key, 0x6A))
    out["FormatFrameLong"] = plain_frame(qrs + mode5(qrs, 0x3B, compact, mode5_key, 0x6B, long_header))

    for name, frame in out.items():
        print(f"{name} = {frame.hex().upper()}")
    # The keys, and the derived keys of Mode7 for a reader who checks by hand.
    print(f"EllKey = {ell_key.hex().upper()}")
    print(f"Mode7Key = {mode7_key.hex().upper()}")
    mcr_id = (0x123).to_bytes(4, "little") + xyz[3:7] + b"\x07" * 7
    for name, constant in (("Mode7Kenc", b"\x00"), ("Mode7Kmac", b"\x01")):
        print(f"{name} = {cmac(mode7_key, constant + mcr_id).hex().upper()}")


if __name__ == "__main__":
    main()
