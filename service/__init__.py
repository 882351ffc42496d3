"""Development and test services that stand in for remote systems."""
