// The vokhost command: loads the plug-in and calls its methods.
int main() { return 0; }
