#!/usr/bin/env python3
"""A reference decoder of wM-Bus data records (EN 13757-3 application layer), written from the
tables alone and independently of the C++ decoder (wmbus/RecordDecoder.cpp), to compare with it.

    python3 tests/data/records_reference.py decode HEX...     one canonical line per input
    python3 tests/data/records_reference.py generate [N] [SEED] > tests/data/records_reference.txt
        the fixtures of records_telegrams.txt and N generated record strings, each as
        "HEX<TAB>canonical line"; tst_records compares the C++ decoder with every line.

The canonical line: one "|"-separated field per record, then "ok" or "stop@N" (the record where
decoding had to stop). A record: function;storage;tariff;subunit;quantity;unit;value;real;
bcd letters;text (hex);date;record error;VIFEs;data (hex).
"""

import random
import struct
import sys
from datetime import date
from pathlib import Path

FUNCTIONS = ["instantaneous", "maximum", "minimum", "during_error"]
DATA_LENGTHS = {0: 0, 1: 1, 2: 2, 3: 3, 4: 4, 5: 4, 6: 6, 7: 8, 8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 14: 6}
BCD_FIELDS = {9, 10, 11, 12, 14}
INTEGER_FIELDS = {1, 2, 3, 4, 6, 7}
TIME_UNITS = ["s", "min", "h", "d"]


def primary(code):
    """(quantity, unit, exponent) of a primary VIF code (without its extension bit)."""
    n3, n2 = code & 7, code & 3
    table = [
        (0x00, 0x07, lambda: ("energy", "kWh", n3 - 6)),
        (0x08, 0x0F, lambda: ("energy", "J", n3)),
        (0x10, 0x17, lambda: ("volume", "m³", n3 - 6)),
        (0x18, 0x1F, lambda: ("mass", "kg", n3 - 3)),
        (0x20, 0x23, lambda: ("on_time", TIME_UNITS[n2], 0)),
        (0x24, 0x27, lambda: ("operating_time", TIME_UNITS[n2], 0)),
        (0x28, 0x2F, lambda: ("power", "W", n3 - 3)),
        (0x30, 0x37, lambda: ("power", "J/h", n3)),
        (0x38, 0x3F, lambda: ("volume_flow", "m³/h", n3 - 6)),
        (0x40, 0x47, lambda: ("volume_flow", "m³/min", n3 - 7)),
        (0x48, 0x4F, lambda: ("volume_flow", "m³/s", n3 - 9)),
        (0x50, 0x57, lambda: ("mass_flow", "kg/h", n3 - 3)),
        (0x58, 0x5B, lambda: ("flow_temperature", "°C", n2 - 3)),
        (0x5C, 0x5F, lambda: ("return_temperature", "°C", n2 - 3)),
        (0x60, 0x63, lambda: ("temperature_difference", "K", n2 - 3)),
        (0x64, 0x67, lambda: ("external_temperature", "°C", n2 - 3)),
        (0x68, 0x6B, lambda: ("pressure", "bar", n2 - 3)),
        (0x6C, 0x6C, lambda: ("date", "", 0)),
        (0x6D, 0x6D, lambda: ("date_time", "", 0)),
        (0x6E, 0x6E, lambda: ("hca_units", "HCA", 0)),
        (0x70, 0x73, lambda: ("averaging_duration", TIME_UNITS[n2], 0)),
        (0x74, 0x77, lambda: ("actuality_duration", TIME_UNITS[n2], 0)),
        (0x78, 0x78, lambda: ("fabrication_number", "", 0)),
        (0x79, 0x79, lambda: ("enhanced_identification", "", 0)),
        (0x7A, 0x7A, lambda: ("bus_address", "", 0)),
        (0x7C, 0x7C, lambda: ("plain_text", "", 0)),
        (0x7F, 0x7F, lambda: ("manufacturer_specific", "", 0)),
    ]
    for low, high, meaning in table:
        if low <= code <= high:
            return meaning()
    return ("unknown", "", 0)


FB = {0x00: ("energy", "kWh", 2), 0x01: ("energy", "kWh", 3), 0x08: ("energy", "J", 8),
      0x09: ("energy", "J", 9), 0x10: ("volume", "m³", 2), 0x11: ("volume", "m³", 3),
      0x18: ("mass", "kg", 5), 0x19: ("mass", "kg", 6), 0x28: ("power", "W", 5),
      0x29: ("power", "W", 6), 0x30: ("power", "J/h", 8), 0x31: ("power", "J/h", 9)}

FD_NAMES = {0x08: "access_number", 0x09: "medium", 0x0A: "manufacturer",
            0x0B: "parameter_set_identification", 0x0C: "model_version", 0x0D: "hardware_version",
            0x0E: "firmware_version", 0x0F: "software_version", 0x10: "customer_location",
            0x11: "customer", 0x17: "error_flags", 0x18: "error_mask", 0x1A: "digital_output",
            0x1B: "digital_input", 0x3A: "dimensionless", 0x60: "reset_counter",
            0x61: "cumulation_counter"}


def extension_fd(code):
    if code <= 3:
        return ("credit", "currency", code - 3)
    if code <= 7:
        return ("debit", "currency", code - 7)
    if code in FD_NAMES:
        return (FD_NAMES[code], "", 0)
    if 0x24 <= code <= 0x27:
        return ("storage_interval", TIME_UNITS[code - 0x24], 0)
    if code == 0x28:
        return ("storage_interval", "month", 0)
    if code == 0x29:
        return ("storage_interval", "a", 0)
    if 0x2C <= code <= 0x2F:
        return ("duration_since_last_readout", TIME_UNITS[code - 0x2C], 0)
    if 0x40 <= code <= 0x4F:
        return ("voltage", "V", code - 0x40 - 9)
    if 0x50 <= code <= 0x5F:
        return ("current", "A", code - 0x50 - 12)
    if 0x6C <= code <= 0x6F:
        return ("battery_operating_time", ["h", "d", "month", "a"][code - 0x6C], 0)
    return ("unknown", "", 0)


VIFE_NAMES = ["per_second", "per_minute", "per_hour", "per_day", "per_week", "per_month", "per_year",
              "per_revolution", "per_input_pulse_0", "per_input_pulse_1", "per_output_pulse_0",
              "per_output_pulse_1", "per_litre", "per_cubic_metre", "per_kilogram", "per_kelvin",
              "per_kilowatt_hour", "per_gigajoule", "per_kilowatt", "per_kelvin_litre", "per_volt",
              "per_ampere", "times_second", "times_second_per_volt", "times_second_per_ampere",
              "start_date_of", "uncorrected_unit", "forward_flow", "backward_flow", "unknown",
              "at_base_conditions", "unknown"]
RECORD_ERRORS = {0x00: "none", 0x01: "too_many_difes", 0x02: "storage_number_not_implemented",
                 0x03: "unit_number_not_implemented", 0x04: "tariff_number_not_implemented",
                 0x05: "function_not_implemented", 0x06: "data_class_not_implemented",
                 0x07: "data_size_not_implemented", 0x0B: "too_many_vifes", 0x0C: "illegal_vif_group",
                 0x0D: "illegal_vif_exponent", 0x0E: "vif_dif_mismatch", 0x0F: "unimplemented_action",
                 0x15: "no_data_available", 0x16: "data_overflow", 0x17: "data_underflow",
                 0x18: "data_error", 0x1C: "premature_end_of_record"}
DIVISORS = {"per_second": "s", "per_minute": "min", "per_hour": "h", "per_day": "d", "per_week": "week",
            "per_month": "month", "per_year": "a"}


class Stop(Exception):
    pass


def decimal_text(mantissa, exponent):
    sign = "-" if mantissa < 0 else ""
    digits = str(abs(mantissa))
    if exponent > 0 and mantissa != 0:
        digits += "0" * exponent
    elif exponent < 0:
        digits = digits.rjust(-exponent + 1, "0")
        digits = digits[:exponent] + "." + digits[exponent:]
    return sign + digits


def make_date(year, month, day):
    if not 1 <= month <= 12:
        raise Stop()
    if year > 99:
        raise Stop()
    try:
        return date(2000 + year, month, day)
    except ValueError:
        raise Stop()


def decode_date(quantity, field, data):
    """The date field's text, or Stop."""
    if quantity == "date":
        if field != 2:
            raise Stop()
        word = data[0] | data[1] << 8
        day, month = word & 0x1F, (word >> 8) & 0x0F
        year = ((word >> 5) & 0x07) | ((word >> 12) & 0x0F) << 3
        return make_date(year, month, day).isoformat()
    if field not in (4, 6):
        raise Stop()
    value = int.from_bytes(data, "little")
    if field == 6:
        second, value = value & 0x3F, value >> 8
    else:
        second = 0
    minute, invalid = value & 0x3F, (value >> 7) & 1
    hour = (value >> 8) & 0x1F
    day = (value >> 16) & 0x1F
    month = (value >> 24) & 0x0F
    year = ((value >> 21) & 0x07) | ((value >> 28) & 0x0F) << 3
    if invalid:
        return "invalid"
    when = make_date(year, month, day)
    if second > 59 or minute > 59 or hour > 23:
        raise Stop()
    return "%sT%02d:%02d:%02d" % (when.isoformat(), hour, minute, second)


def bcd_fields(data, sign_nibble, negative):
    """(value mantissa or None, letters text or "")."""
    digits = "".join("%02X" % b for b in reversed(data))
    if sign_nibble and digits.startswith("F") and all(c in "0123456789" for c in digits[1:]):
        return -int(digits[1:] or "0"), ""
    if any(c not in "0123456789" for c in digits):
        return None, digits
    if len(digits) > 18 and digits[:-18].strip("0"):
        return None, ""
    magnitude = int(digits or "0")
    return (-magnitude if negative else magnitude), ""


def decode(data):
    """The canonical line of a byte string."""
    out = []
    pos = 0
    number = 0
    try:
        while pos < len(data):
            if data[pos] == 0x2F:
                pos += 1
                continue
            number += 1
            dif = data[pos]
            pos += 1
            field = dif & 0x0F
            if field == 0x0F:
                if dif not in (0x0F, 0x1F):
                    raise Stop()
                rest = data[pos:]
                out.append(";".join(["instantaneous", "0", "0", "0", "manufacturer_data", "", "-", "-",
                                     "-", "-", "-", "-", "", rest.hex().upper()]))
                pos = len(data)
                break
            function = FUNCTIONS[(dif >> 4) & 3]
            storage, tariff, subunit = (dif >> 6) & 1, 0, 0
            more = dif & 0x80
            count = 0
            while more:
                if pos >= len(data) or count == 10:
                    raise Stop()
                dife = data[pos]
                pos += 1
                storage += (dife & 0x0F) << (1 + 4 * count)
                tariff += ((dife >> 4) & 3) << (2 * count)
                subunit += ((dife >> 6) & 1) << count
                count += 1
                more = dife & 0x80
            if pos >= len(data):
                raise Stop()
            vif = data[pos]
            pos += 1
            more = vif & 0x80
            chain = 0
            if vif in (0xFB, 0xFD):
                if pos >= len(data):
                    raise Stop()
                code = data[pos]
                pos += 1
                chain = 1
                more = code & 0x80
                if vif == 0xFB:
                    quantity, unit, exponent = FB.get(code & 0x7F, ("unknown", "", 0))
                else:
                    quantity, unit, exponent = extension_fd(code & 0x7F)
            else:
                quantity, unit, exponent = primary(vif & 0x7F)
            vifes, error = [], "-"
            manufacturer = vif in (0x7F, 0xFF)  # its VIFEs are the manufacturer's as well
            while more:
                if pos >= len(data) or chain == 10:
                    raise Stop()
                vife = data[pos]
                pos += 1
                chain += 1
                more = vife & 0x80
                code = vife & 0x7F
                if manufacturer:
                    vifes.append("manufacturer_specific")
                elif code <= 0x1F:
                    vifes.append("record_error")
                    error = RECORD_ERRORS.get(code, "reserved")
                elif code <= 0x3F:
                    vifes.append(VIFE_NAMES[code - 0x20])
                elif 0x70 <= code <= 0x77:
                    exponent += (code & 7) - 6
                    vifes.append("correction_factor")
                elif 0x78 <= code <= 0x7B:
                    vifes.append("additive_offset")
                elif code == 0x7D:
                    exponent += 3
                    vifes.append("correction_factor")
                else:
                    name = {0x40: "lower_limit", 0x48: "upper_limit", 0x41: "lower_limit_exceeds",
                            0x49: "upper_limit_exceeds", 0x7E: "future_value",
                            0x7F: "manufacturer_specific"}.get(code, "unknown")
                    manufacturer = code == 0x7F
                    vifes.append(name)
            if quantity == "plain_text":
                if pos >= len(data):
                    raise Stop()
                length = data[pos]
                pos += 1
                if pos + length > len(data):
                    raise Stop()
                unit = "text:" + data[pos:pos + length][::-1].hex().upper()
                pos += length
            else:
                for name in vifes:
                    if name in DIVISORS:
                        unit += "/" + DIVISORS[name]
            lvar = None
            if field == 0x0D:
                if pos >= len(data):
                    raise Stop()
                lvar = data[pos]
                pos += 1
                if lvar <= 0xBF:
                    length = lvar
                elif lvar <= 0xEF:
                    length = lvar & 0x0F
                elif lvar <= 0xF4:
                    length = 4 * (lvar - 0xEC)
                elif lvar in (0xF5, 0xF6):
                    length = {0xF5: 48, 0xF6: 64}[lvar]
                else:
                    raise Stop()
            else:
                length = DATA_LENGTHS[field]
            if pos + length > len(data):
                raise Stop()
            value_bytes = data[pos:pos + length]
            pos += length
            value, real, letters, text, when = "-", "-", "-", "-", "-"
            if quantity == "manufacturer_specific" or "manufacturer_specific" in vifes:
                pass  # the manufacturer's data: no value
            elif quantity in ("date", "date_time"):
                when = decode_date(quantity, field, value_bytes)
            elif field in INTEGER_FIELDS:
                value = decimal_text(int.from_bytes(value_bytes, "little", signed=True), exponent)
            elif field == 5:
                real = "%.6g" % (struct.unpack("<f", value_bytes)[0] * 10.0 ** exponent)
            elif field in BCD_FIELDS or (lvar is not None and 0xC0 <= lvar <= 0xDF):
                mantissa, digits = bcd_fields(value_bytes, field in BCD_FIELDS,
                                              lvar is not None and lvar >= 0xD0)
                if digits:
                    letters = digits
                elif mantissa is not None:
                    value = decimal_text(mantissa, exponent)
            elif lvar is not None and lvar <= 0xBF:
                text = value_bytes[::-1].hex().upper()
            out.append(";".join([function, str(storage), str(tariff), str(subunit), quantity, unit, value,
                                 real, letters, text, when, error, "+".join(vifes),
                                 value_bytes.hex().upper()]))
        out.append("ok")
    except Stop:
        out.append("stop@%d" % number)
    return "|".join(out)


def random_record(rng):
    """One record's bytes from the grammar, now and then broken on purpose."""
    field = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 4, 12, 2])
    dif = field | rng.choice([0x00, 0x10, 0x20, 0x30, 0x40]) | (0x80 if rng.random() < 0.3 else 0)
    out = bytearray([dif])
    if dif & 0x80:
        difes = 11 if rng.random() < 0.05 else rng.randint(1, 3)
        for i in range(difes):
            out.append(rng.randrange(0x80) | (0x80 if i < difes - 1 else 0))
    kind = rng.random()
    if kind < 0.12:
        out += bytes([0xFD, rng.choice([0x08, 0x0A, 0x0E, 0x17, 0x1B, 0x3A, 0x48, 0x59, 0x61, 0x26, 0x6D,
                                        0x70, 0x02, 0x05])])
    elif kind < 0.18:
        out += bytes([0xFB, rng.randrange(0x40)])
    elif kind < 0.22:
        out.append(0x7C)
    elif kind < 0.25:
        out.append(0x7F)
    elif kind < 0.4:
        out.append(rng.choice([0x6C, 0x6D]))
    else:
        out.append(rng.randrange(0x7F))
    if rng.random() < 0.25:
        out[-1] |= 0x80
        vifes = 11 if rng.random() < 0.05 else rng.randint(1, 3)
        for i in range(vifes):
            out.append(rng.randrange(0x80) | (0x80 if i < vifes - 1 else 0))
    if out[-1] == 0x7C or (len(out) > 1 and out[-2] == 0xFC):
        pass
    if (out[-1] & 0x7F) == 0x7C or 0x7C in out[1:2]:
        text = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(rng.randint(0, 4)))
        out += bytes([len(text)]) + text
    if field == 13:
        lvar = rng.choice([rng.randrange(0, 12), 0xC0 + rng.randrange(1, 12), 0xD0 + rng.randrange(1, 4),
                           0xE0 + rng.randrange(0, 8), 0xF0, 0xF5, 0xF8])
        out.append(lvar)
        length = lvar if lvar <= 0xBF else (lvar & 0x0F) if lvar <= 0xEF else 16 if lvar == 0xF0 else 48
    else:
        length = DATA_LENGTHS[field]
    for _ in range(length):
        if field in BCD_FIELDS and rng.random() < 0.9:
            out.append(rng.randrange(10) << 4 | rng.randrange(10))
        else:
            out.append(rng.randrange(256))
    if field in BCD_FIELDS and rng.random() < 0.1:
        out[-1] |= 0xF0
    if (dif & 0x0F) in (2, 4) and out[-length - 1 if length else -1] in (0x6C, 0x6D) and rng.random() < 0.7:
        # a plausible date most of the time, month 13 now and then
        year, month, day = rng.randrange(100), rng.choice([1, 6, 12, 13, 0]), rng.randrange(1, 29)
        word = day | (year & 7) << 5 | month << 8 | (year >> 3) << 12
        if length == 2:
            out[-2:] = word.to_bytes(2, "little")
        elif length == 4:
            out[-4:] = (rng.randrange(60) | rng.randrange(24) << 8 | word << 16).to_bytes(4, "little")
    return bytes(out)


def generate(count, seed):
    rng = random.Random(seed)
    lines = []
    fixtures = Path(__file__).with_name("records_telegrams.txt")
    for line in fixtures.read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            payload = bytes.fromhex(line.split()[0])
            lines.append("%s\t%s" % (payload.hex().upper(), decode(payload)))
    for _ in range(count):
        data = bytearray(b"\x2F\x2F" if rng.random() < 0.5 else b"")
        for _ in range(rng.randint(1, 6)):
            data += random_record(rng)
            if rng.random() < 0.1:
                data.append(0x2F)
        if rng.random() < 0.1:
            data += bytes([rng.choice([0x0F, 0x1F])]) + bytes(rng.randrange(256) for _ in range(3))
        if rng.random() < 0.2:
            data = data[:rng.randrange(len(data) + 1)]
        lines.append("%s\t%s" % (bytes(data).hex().upper(), decode(bytes(data))))
    return lines


def main(argv):
    if len(argv) >= 2 and argv[1] == "decode":
        for text in argv[2:]:
            print(decode(bytes.fromhex(text)))
        return 0
    if len(argv) >= 2 and argv[1] == "generate":
        count = int(argv[2]) if len(argv) > 2 else 400
        seed = int(argv[3]) if len(argv) > 3 else 13757
        print("\n".join(generate(count, seed)))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
