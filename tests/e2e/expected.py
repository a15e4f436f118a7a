"""What the user must see and keep, worked out from the game alone: the summary line, the
proposed file name and the bytes of the two saved formats."""

CRLF = b"\r\n"

# The diagram's frame, byte by byte (box drawing of code page 437).
TOP_BORDER = b"\xda" + b"\xc4\xc4\xc4\xc4\xc2" * 7 + b"\xc4\xc4\xc4\xc4\xbf"
SEPARATOR = b"\xc3" + b"\xc4\xc4\xc4\xc4\xc5" * 7 + b"\xc4\xc4\xc4\xc4\xb4"
ROW_START = b"\xb3 "
AFTER_TEXT = b" \xb3 "
WHITE_CENTRE = b" O \xb3 "  # D4 and E5
BLACK_CENTRE = b" X \xb3 "  # E4 and D5
CENTRE = {(3, 3): WHITE_CENTRE, (4, 4): WHITE_CENTRE, (3, 4): BLACK_CENTRE, (4, 3): BLACK_CENTRE}


def summary(moves_played, black, white):
    return f"{moves_played}: {black}-{white}"


def proposed_name(tournament, black_name, white_name, black, white):
    return f"{tournament} - {black_name} ({black}) - {white_name} ({white})"


def text_file(move_string):
    return move_string.encode("ascii") + CRLF


def cell_field(text):
    """A cell's text as the diagram holds it: two characters between the bars. A renumbered
    " 54" fits as "54"; a text of three digits or more stands as it is."""
    if len(text) <= 2 or len(text.strip(" ")) > 2:
        return text
    return text.strip(" ").rjust(2)


def isaac_file(tournament, black_name, white_name, cell_texts):
    """cell_texts: {(row, col): text} of the sheet's cells; cells not given hold two blanks."""
    out = b""
    for line in (tournament, black_name, white_name):
        out += line.encode("cp1252") + CRLF
    out += TOP_BORDER + CRLF
    for row in range(8):
        line = ROW_START
        for col in range(8):
            if (row, col) in CENTRE:
                line += CENTRE[(row, col)]
            else:
                line += cell_field(cell_texts.get((row, col), "  ")).encode("cp1252") + AFTER_TEXT
        out += line + CRLF + SEPARATOR + CRLF
    return out


def describe_difference(expected, seen):
    """A short account of where two byte strings part, for a failure message."""
    if expected == seen:
        return "identical"
    exp_lines = expected.split(CRLF)
    seen_lines = seen.split(CRLF)
    for i, (e, s) in enumerate(zip(exp_lines, seen_lines)):
        if e != s:
            return f"line {i + 1} differs:\n  expected {e!r}\n  seen     {s!r}"
    return (f"{len(exp_lines)} lines expected, {len(seen_lines)} seen "
            f"({len(expected)} and {len(seen)} bytes)")
