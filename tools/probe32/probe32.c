/* The smallest 32-bit Windows program: the test bed starts it to learn whether this machine runs
   32-bit code natively under Wine. It ends with 32. */
int main(void) { return 32; }
