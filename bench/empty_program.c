/* The smallest program: it starts and ends. Built and linked with exactly
   kat's flags, it shows what start-up costs before kat does any work. */
int main(void) {
  return 0;
}
