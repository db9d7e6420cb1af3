// The whole-run harness signals only the processes it started and has not
// reaped: a pid of 0 or below (kill(0) and kill(-1) reach the test itself
// and every process the user may signal) and a reaped pid (the system may
// have given it to another process) are never signalled.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/whole_run.h"

namespace {

pid_t start_waiting_child()
{
    // An earlier test of this process may have given SIGTERM a handler (the
    // platform's calls allegro_exit, which waits for ever on a lock another
    // thread held at the fork); the bystander must die of it. SIGTERM stays
    // blocked until the child has its default back: on a loaded machine the
    // signal came while the child was still inside fork.
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &before);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGTERM, SIG_DFL);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        for (;;) pause();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

TEST(WholeRunHarness, NeverSignalsAPidItDidNotStartOrHasReaped)
{
    pid_t bystander = start_waiting_child();
    ASSERT_GT(bystander, 0);
    // A test that ended its program already asks again: nothing is killed
    // (a kill of 0 or -1 would have ended this test and the bystander).
    for (pid_t none : {(pid_t)-1, (pid_t)0}) {
        pid_t pid = none;
        EXPECT_EQ(-1, wait_for_exit(&pid, 0));
        EXPECT_TRUE(has_ended(pid));
    }
    EXPECT_FALSE(has_ended(bystander)) << "a process the harness did not name was signalled";

    // Its own child, still running when the time is up, is ended by force,
    // once: the pid is forgotten after the reaping.
    pid_t own = start_waiting_child();
    ASSERT_GT(own, 0);
    EXPECT_EQ(-1, wait_for_exit(&own, 0));
    EXPECT_EQ(-1, own);
    EXPECT_EQ(-1, wait_for_exit(&own, 0));
    EXPECT_FALSE(has_ended(bystander));

    // has_ended leaves an ended child to be reaped by its owner.
    kill(bystander, SIGTERM);
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (!has_ended(bystander) && seconds_now() < give_up) usleep(1000);
    if (!has_ended(bystander)) {
        wait_for_exit(&bystander, 0);  // ended by force
        FAIL() << "the bystander did not die of SIGTERM";
    }
    int status = 0;
    EXPECT_NE(-1, wait_for_exit(&bystander, 10, &status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(-1, bystander);
}

}  // namespace
