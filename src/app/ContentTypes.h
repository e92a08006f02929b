#pragma once

// Registers every component and record type that content may name, once, before any scene is
// built.
void RegisterContentTypes();
