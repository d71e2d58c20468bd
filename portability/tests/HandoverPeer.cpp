// Plays the host extension's side of the device hand-over with the same named objects, one
// command per line, one answer per line:
//
//   open <prefix>     create (or open) the hand-over event and mutex   -> 1 | 0
//   takeover <ms>     set the event, wait for the mutex; on success reset the event -> wait result
//   hold <ms>         wait for the mutex without asking               -> wait result
//   release           release the mutex                                -> 1 | 0
//   exit              end with status 0
//
// Acquiring and releasing happen on this one thread, as the mutex requires.
#include "portability/CPJEvent.h"
#include "portability/CPJMutex.h"
#include "portability/HandoverNames.h"

#include <iostream>
#include <sstream>
#include <string>

int main()
{
    CPJEvent event;
    CPJMutex mutex;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        long long answer = -1;
        if (command == "open") {
            std::string prefix;
            words >> prefix;
            answer = event.create(handoverObjectName(prefix, kDeviceHandoverEventSuffix).c_str(), false) &&
                     mutex.create(handoverObjectName(prefix, kDeviceHandoverMutexSuffix).c_str());
        } else if (command == "takeover") {
            uint32_t ms = 0;
            words >> ms;
            event.set();
            answer = mutex.wait(ms);
            if (answer == 0 || answer == 0x80)
                event.reset();
        } else if (command == "hold") {
            uint32_t ms = 0;
            words >> ms;
            answer = mutex.wait(ms);
        } else if (command == "release") {
            answer = mutex.release();
        } else if (command == "exit") {
            return 0;
        }
        std::cout << answer << std::endl;
    }
    return 0;
}
