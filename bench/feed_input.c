/* feed_input FILE PROGRAM [ARGUMENT...]: runs PROGRAM with FILE as its
   standard input, without a shell in between. The timing runs start kat and
   the programs it is compared with through this, so that each run reads a
   fresh copy of the same dialogue input; its own small cost is the same for
   every program measured. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static int fail(const char* what) {
  (void)!write(2, "feed_input: cannot use ", 23);
  (void)!write(2, what, strlen(what));
  (void)!write(2, "\n", 1);
  return 127;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    static const char usage[] = "usage: feed_input FILE PROGRAM [ARGUMENT...]\n";
    (void)!write(2, usage, sizeof usage - 1);
    return 2;
  }
  const int input = open(argv[1], O_RDONLY);
  if (input < 0) return fail(argv[1]);
  if (input != 0) {
    if (dup2(input, 0) < 0) return fail(argv[1]);
    close(input);
  }
  execv(argv[2], argv + 2);
  return fail(argv[2]);
}
