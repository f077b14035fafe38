"""Vantrel's build-time art: palette, drawing helpers and one generator module per screen group."""
