"""The soak's measure of growth, on made-up rounds: it runs no engine."""
import pytest

from memory_growth import growth

LOW, HIGH = 251_004, 267_140  # kB: a cached buffer that one round keeps and the next releases


def alternating(rounds, first):
    levels = (LOW, HIGH) if first == "low" else (HIGH, LOW)
    return [levels[number % 2] for number in range(rounds)]


@pytest.mark.parametrize("rounds", [16, 20, 21, 50])
@pytest.mark.parametrize("first", ["low", "high"])
def test_an_alternation_is_no_growth_and_a_growth_beyond_two_percent_shows_in_either_phase(rounds, first):
    steady = alternating(rounds, first)
    assert growth(steady) == pytest.approx(1, abs=1e-9)

    def grown(by):  # from the middle of the run on
        return [kb * (by if number >= rounds // 2 else 1) for number, kb in enumerate(steady)]

    assert growth(grown(1.021)) > 1.02
    assert growth(grown(1.019)) <= 1.02


@pytest.mark.parametrize("rounds", [20, 50])
@pytest.mark.parametrize("first", ["low", "high"])
def test_a_steady_leak_shows_in_either_phase(rounds, first):
    """0.3% a round: from 20 rounds on, ten rounds at least lie between the early pairs and the late ones."""
    leaking = [kb + 0.003 * LOW * number for number, kb in enumerate(alternating(rounds, first))]
    assert growth(leaking) > 1.02


def test_a_run_too_short_to_compare_has_no_measure():
    assert growth(alternating(15, "low")) is None
    assert growth(alternating(16, "low")) is not None
