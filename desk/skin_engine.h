#pragma once
// The skin kit's engine. The desk skins none of its windows; starting the engine only
// checks that the windowing system is up. Tests can make the start fail.

// True when the engine started.
bool StartSkinEngine();

// Makes the next starts succeed (true) or fail (false).
void SetSkinEngineAvailable(bool available);
