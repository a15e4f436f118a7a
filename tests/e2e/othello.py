"""A small Othello referee of the test's own, to know what a sheet must give without asking the
program: the replay of a numbered sheet (stopping at the first missing number or impossible
move, passes allowed), the position it reaches and its disc counts."""

EMPTY, BLACK, WHITE = 0, 1, -1
DIRECTIONS = (-11, -10, -9, -1, 1, 9, 10, 11)


def square_code(row, col):
    """Board rows and columns from 0; A1 is 11, H8 is 88."""
    return 10 * (row + 1) + (col + 1)


def square_of_name(name):
    """"F5" or "f5" to (row, col)."""
    return int(name[1]) - 1, ord(name[0].upper()) - ord("A")


def moves_of_string(text):
    """"F5D6C3" to [(4, 5), (5, 3), (2, 2)]."""
    return [square_of_name(text[i:i + 2]) for i in range(0, len(text), 2)]


class Board:
    def __init__(self):
        self.cells = [EMPTY] * 100
        self.cells[44] = self.cells[55] = WHITE  # D4, E5
        self.cells[45] = self.cells[54] = BLACK  # E4, D5

    def at(self, row, col):
        return self.cells[square_code(row, col)]

    def _flips(self, code, side):
        if self.cells[code] != EMPTY:
            return []
        flips = []
        for step in DIRECTIONS:
            run = []
            at = code + step
            while 0 < at % 10 < 9 and 10 < at < 89 and self.cells[at] == -side:
                run.append(at)
                at += step
            if run and 0 < at % 10 < 9 and 10 < at < 89 and self.cells[at] == side:
                flips += run
        return flips

    def play(self, code, side):
        flips = self._flips(code, side)
        if not flips:
            return False
        for at in flips + [code]:
            self.cells[at] = side
        return True

    def has_move(self, side):
        return any(self._flips(square_code(r, c), side) for r in range(8) for c in range(8))

    def counts(self):
        return self.cells.count(BLACK), self.cells.count(WHITE)


def replay(squares):
    """Plays squares[0] as move 1 and so on, as far as they go legally. Returns the board and the
    number of moves played."""
    board = Board()
    side = BLACK
    for played, (row, col) in enumerate(squares):
        code = square_code(row, col)
        if board.play(code, side):
            side = -side
        elif not board.has_move(side) and board.play(code, -side):
            pass  # the side to move passed; it moves again next
        else:
            return board, played
    return board, len(squares)


def replay_sheet(numbers):
    """numbers: {(row, col): move number} as the sheet carries them. Replays move 1, 2, … while
    each is on the sheet and can be played; a number written twice is replayed on its later
    cell in reading order."""
    by_number = {}
    for cell in sorted(numbers):
        by_number[numbers[cell]] = cell
    squares = []
    n = 1
    while n <= 60 and n in by_number:
        squares.append(by_number[n])
        n += 1
    return replay(squares)
