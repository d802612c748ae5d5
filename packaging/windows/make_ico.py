#!/usr/bin/env python3
"""Writes a Windows icon (.ico) holding the given PNG pictures as they are (an icon may embed PNG
images since Windows Vista), one entry each, in the order given.
  make_ico.py OUTPUT.ico PICTURE.png...
"""
import os
import struct
import sys


def png_size(data, name):
    # The IHDR chunk comes first: width and height, big-endian, at bytes 16 to 24.
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        sys.exit(f'make_ico.py: {name} is not a PNG picture')
    width, height = struct.unpack('>II', data[16:24])
    if not (1 <= width <= 256 and 1 <= height <= 256):
        sys.exit(f'make_ico.py: {name} is {width}x{height}; an icon holds pictures up to 256x256')
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, 'rb') as f:
            data = f.read()
        pictures.append((png_size(data, name), data))
    header = struct.pack('<HHH', 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, images = b'', b''
    for (width, height), data in pictures:
        # 256 is written as 0; the colour depth is that of the decoded picture.
        entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    with open(output + '.tmp', 'wb') as f:
        f.write(header + entries + images)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    main()
