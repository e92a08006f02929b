#pragma once

namespace Orvane::HyperCasual {

// Registers the service framework's components and records with the content loader, and the
// game's key class with the framework. Call once at start-up.
void RegisterServicesTypes();

}  // namespace Orvane::HyperCasual
