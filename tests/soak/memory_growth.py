"""How much the resident memory of the late rounds exceeds that of the early ones."""
import statistics

SETTLED_ROUND = 5  # the rounds before it still fill caches
COMPARED_PAIRS = 3  # the median of so many early pairs of rounds against that of as many late ones


def pair_averages(kilobytes):
    """Of the settled rounds, two by two and ending at the last: memory may alternate from one round to the next."""
    settled = kilobytes[SETTLED_ROUND - 1:]
    settled = settled[len(settled) % 2:]
    return [(a + b) / 2 for a, b in zip(settled[::2], settled[1::2])]


def growth(kilobytes):
    """The late median over the early one, or None when a run is too short to keep the two apart."""
    pairs = pair_averages(kilobytes)
    if len(pairs) < 2 * COMPARED_PAIRS:
        return None
    return statistics.median(pairs[-COMPARED_PAIRS:]) / statistics.median(pairs[:COMPARED_PAIRS])
