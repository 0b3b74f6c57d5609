"""The painters of the client's own pictures (pictures/lobby/)."""
