// The other process of the kernel tests: holds one event and one mutex by name and answers one
// line per command on its standard output.
//
//   event <name> <manual 0|1>   create (or open) the event          -> 1 | 0
//   open-event <name>           open an existing event              -> 1 | 0
//   set | reset                 on the event                        -> 1 | 0
//   wait <ms>                   on the event                        -> wait result
//   mutex <name>                create (or open) the mutex          -> 1 | 0
//   lock <ms>                   wait on the mutex                   -> wait result
//   unlock                      release the mutex                   -> 1 | 0
//   exit                        end with status 0
#include "platform/kernel/NamedEvent.h"
#include "platform/kernel/NamedMutex.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

using namespace lx62::kernel;

int main()
{
    NamedEvent event;
    NamedMutex mutex;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        long long answer = 0;
        if (command == "event") {
            std::string name;
            int manual = 0;
            words >> name >> manual;
            answer = event.create(name, manual != 0);
        } else if (command == "open-event") {
            std::string name;
            words >> name;
            answer = event.open(name);
        } else if (command == "set") {
            answer = event.set();
        } else if (command == "reset") {
            answer = event.reset();
        } else if (command == "wait") {
            uint32_t ms = 0;
            words >> ms;
            answer = event.wait(ms);
        } else if (command == "mutex") {
            std::string name;
            words >> name;
            answer = mutex.create(name);
        } else if (command == "lock") {
            uint32_t ms = 0;
            words >> ms;
            answer = mutex.wait(ms);
        } else if (command == "unlock") {
            answer = mutex.release();
        } else if (command == "exit") {
            return 0;
        } else {
            answer = -1;
        }
        std::cout << answer << std::endl;
    }
    return 0;
}
