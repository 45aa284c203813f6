// vellora: the command-line host.
#include <cstdio>
int main() { return 0; }
