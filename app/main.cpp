#include <cstdio>

int main()
{
    std::puts("zorvex");
    return 0;
}
