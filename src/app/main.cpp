#include "app/startup.h"

int main(int argc, char** argv) { return app::run_tabrix(argc, argv); }
