#pragma once

// The shared data modules live from the creation of the login window to the end of the program.
namespace datamodules {

// Creates the catalogue, deposit and report data modules, in this order, owned by the
// application; modules that already exist are kept. No connection is opened here.
void create();
// Frees them in the opposite order; freeing closes their connections, committing what is pending.
void destroy();

} // namespace datamodules
