// Linked with the whole of one layer and the layers it declares, and nothing else: a call into
// any other layer has no definition, and the link fails.
int main() { return 0; }
