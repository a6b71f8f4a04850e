#pragma once
// The operations that write, each with the folder it starts from and what
// it must leave there.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sweep/world.h"
#include "sys/faults.h"

namespace sweep {

struct Operation {
    std::string name;
    // Writes the files the operation starts from and fills the world's wants.
    std::function<void(World&)> setup;
    // The error text the user is shown; none when the operation succeeded.
    std::function<std::optional<std::string>(World&)> run;
    // The beginnings of the texts the operation may show.
    std::vector<std::string> errors;
    // Texts shown after part of the change was made, as the operation says:
    // the same command cannot simply be tried again.
    std::vector<std::string> partial_errors;
    // Faults in force for the whole run (a file another program holds).
    std::vector<sys::faults::Plan> plans;
    // Reports nothing: its next run is its retry.
    bool silent = false;
    // The folder is opened as it is, without the tidy pass, before the run.
    bool untidied = false;
};

[[nodiscard]] const std::vector<Operation>& operations();

}  // namespace sweep
