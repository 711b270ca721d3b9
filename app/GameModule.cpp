// Registers every game type with the runtime's reflection registry.
