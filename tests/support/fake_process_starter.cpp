/*
 * Decides from the Executables and Failing sets whether a start works; the trace gets both
 * outcomes, Started only the successes.
 */
#include "tests/support/fake_process_starter.h"

bool TFakeProcessStarter::Start(const std::vector<std::string>& arguments) {
    std::string line = "start";
    for (const std::string& argument : arguments)
        line += " " + argument;
    // The test for an empty list must come first, as it guards arguments[0].
    const bool works =
        !arguments.empty() && Executables.count(arguments[0]) && !Failing.count(arguments[0]);
    Trace.push_back(works ? line : line + " failed");
    if (works) Started.push_back(arguments);
    return works;
}

std::string TFakeProcessStarter::RealPath(const std::string& path) {
    auto link = Links.find(path);
    return link == Links.end() ? path : link->second;
}
