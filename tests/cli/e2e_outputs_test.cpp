// e2e_outputs_test.cpp: the picture never replaces what it should not, and no temporary file outlives a signal.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <thread>

#include "sim_runner.h"

namespace {

// Fixture that adds two probes of the test directory to Cli, so a test can tell what a path has
// become and whether the run left a temporary file behind.
class Outputs : public Cli {
protected:
    // The type bits of what `name` is now, without following a symlink.
    mode_t type(const std::string &name) const {
        struct stat st {};
        // lstat rather than stat, so a symlink reports S_IFLNK and not its target's type; a
        // missing path, or any other lstat failure, yields 0, which is no file type.
        return lstat((dir / name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    }

    // Whether a temporary file of the picture `name` is in the directory.
    bool tempOf(const std::string &name) const {
        // A temporary file is any name that starts with the picture's full name and a dot, e.g.
        // "t.svg.x" for "t.svg"; rfind at position 0 tests for a prefix, and "t.svg" alone does
        // not match because the dot is required.
        for (const std::string &f : files())
            if (f.rfind(name + ".", 0) == 0) return true;
        return false;
    }
};

// Every case must end with status 2, nothing on stdout and exactly one error line; the path must
// keep its kind (lstat) and no temporary file may appear, which shows the refusal comes before any
// writing.
TEST_F(Outputs, APathThatIsNoRegularFileOrIsAnInputIsRefusedBeforeTheRun) {
    ASSERT_EQ(mkfifo((dir / "fifo.svg").c_str(), 0644), 0);
    fs::create_directory(dir / "pictures.svg");
    fs::create_symlink("pictures.svg", dir / "to-dir.svg");
    fs::create_symlink("fifo.svg", dir / "to-fifo.svg");
    fs::create_symlink("absent.svg", dir / "dangling.svg");
    write("s.svg", "60 say 1 !eventtest\n");
    write("s.txt", "60 say 1 !eventtest\n");
    // A hard link shares its inode with s.svg, so refusing same-as-s.svg shows the scenario check
    // compares files, not names; the copy on the next line is a different file and is accepted at
    // the end.
    fs::create_hard_link(dir / "s.svg", dir / "same-as-s.svg");
    fs::copy_file(dir / "s.svg", dir / "copy-of-s.svg");
    // A copy of the module, so that a faulty build cannot replace the real one.
    fs::copy_file(fs::path(QV_SIM_PATH).parent_path() / "Quorvex_PLG.so", dir / "module.so");
    // The absolute path is passed as given, so the expected message starts with that whole path
    // (plugin + " is the module...").
    const std::string plugin = (dir / "module.so").string();
    write("x.png", "an old picture");
    const struct {
        std::vector<std::string> args;
        std::string message;
        // Compared with type(path), which does not follow links, so the symlink cases expect
        // S_IFLNK: the link itself is kept and not replaced by a regular file.
        mode_t after;  // what the path still is
    } cases[] = {
        {{"--timeline", "fifo.svg"}, "fifo.svg is a FIFO, not a regular file", S_IFIFO},
        {{"--timeline", "pictures.svg"}, "pictures.svg is a directory, not a regular file", S_IFDIR},
        {{"--timeline", "to-dir.svg"}, "to-dir.svg is a symlink to a directory, not to a regular file", S_IFLNK},
        {{"--timeline", "to-fifo.svg"}, "to-fifo.svg is a symlink to a FIFO, not to a regular file", S_IFLNK},
        {{"--timeline", "dangling.svg"}, "dangling.svg is a symlink to nothing, not to a regular file", S_IFLNK},
        {{"--scenario", "s.txt", "--timeline", "s.txt"}, "s.txt is the scenario, not a picture to replace", S_IFREG},
        {{"--scenario", "s.svg", "--timeline", "s.svg"}, "s.svg is the scenario, not a picture to replace", S_IFREG},
        // The same file under another name is still the scenario.
        {{"--scenario", "s.svg", "--timeline", "same-as-s.svg"},
         "same-as-s.svg is the scenario, not a picture to replace",
         S_IFREG},
        {{"--plugin", plugin, "--timeline", plugin}, plugin + " is the module, not a picture to replace", S_IFREG},
        {{"--timeline", "x.png"}, "x.png does not end in .svg; the picture is SVG", S_IFREG},
    };
    for (const auto &c : cases) {
        // In every case the last argument is the --timeline value, the path under test.
        const std::string path = c.args.back();
        const Result r = sim(c.args);
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.out, "") << path;
        // The whole of stderr must equal this one line, so nothing else may be printed before or
        // after the refusal.
        EXPECT_EQ(r.err, "quorvex-sim: --timeline: " + c.message + "\n");
        EXPECT_EQ(type(path), c.after) << path;
        EXPECT_FALSE(tempOf(path)) << path;
    }
    // The refused inputs keep their exact contents, so no case wrote into them through a link or
    // by replacement.
    EXPECT_EQ(slurp(dir / "s.svg"), "60 say 1 !eventtest\n");
    EXPECT_EQ(slurp(dir / "s.txt"), "60 say 1 !eventtest\n");
    EXPECT_EQ(slurp(dir / "x.png"), "an old picture");
    // Skipping the first byte, the next three must read "ELF", so the module copy is still a
    // shared object and was not overwritten by a picture.
    EXPECT_EQ(slurp(plugin).substr(1, 3), "ELF");
    // A copy is a different file: the picture may replace it.
    EXPECT_EQ(sim({"--scenario", "s.svg", "--timeline", "copy-of-s.svg", "-q"}).status, 0);
    EXPECT_NE(slurp(dir / "copy-of-s.svg").find("<svg"), std::string::npos);
}

// Writing through to a device would be the other sound choice; this program
// refuses one, and the node stays.
TEST_F(Outputs, ADeviceIsRefusedAndStays) {
    // Both guards skip rather than fail: without root, or when mknod is refused, the device case
    // cannot be set up.
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    if (mknod((dir / "null.svg").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod refused";
    fs::create_symlink("/dev/null", dir / "devnull.svg");
    // A device node and a symlink to a device must both be refused with the same wording, checked
    // by a fragment rather than the whole line.
    for (const char *path : {"null.svg", "devnull.svg"}) {
        const Result r = sim({"--timeline", path, "-q"});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_NE(r.err.find(" a character device, not "), std::string::npos) << r.err;
    }
    EXPECT_EQ(type("null.svg"), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(type("devnull.svg"), static_cast<mode_t>(S_IFLNK));
    // Exactly these two names are left, so no picture and no temporary file was created beside
    // them.
    EXPECT_EQ(files(), (std::set<std::string>{"null.svg", "devnull.svg"}));
}

TEST_F(Outputs, ASymlinkToAPictureStaysALinkAndItsFileIsReplaced) {
    fs::create_directory(dir / "real");
    write("real/t.svg", "old");
    fs::create_symlink("real/t.svg", dir / "link.svg");
    // --scenario none and one map minute keep the run short, since only the handling of the link
    // is tested.
    const Result r = sim({"--timeline", "link.svg", "-q", "--scenario", "none", "--map-minutes", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The link is still a link, and the file it points to now holds the new picture.
    EXPECT_EQ(type("link.svg"), static_cast<mode_t>(S_IFLNK));
    EXPECT_NE(slurp(dir / "real/t.svg").find("<svg"), std::string::npos);
    // The first entry listed in real/ must be t.svg, the only file the test made there; a
    // temporary file left beside the target could be listed first and fail this check.
    EXPECT_EQ(fs::directory_iterator(dir / "real")->path().filename(), "t.svg");
}

// A run long enough to be stopped in the middle, writing a picture.
const std::vector<std::string> kLongRun = {"--scenario",    "none", "--maps",     "50",
                                           "--map-minutes", "1440", "--timeline", "t.svg"};

// Each signal in the list is sent while the picture is being written; the run must die by that
// very signal and leave the directory empty.
TEST_F(Outputs, ASignalRemovesTheTemporaryFileAndEndsTheRunAsThatSignal) {
    // Some of these dump core by default: no core file may land in the directory.
    const rlimit noCore{0, 0};
    // Resource limits pass to child processes, so every spawned run starts with a core limit of
    // zero; the limit stays set for the rest of this test process.
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    // By default each of these signals ends the process, and SIGQUIT, SIGXCPU and SIGXFSZ also
    // dump core, hence the limit above.
    for (int sig :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        // Both output streams of the child go to /dev/null; the parent closes its own descriptor
        // once spawn has handed it over.
        const int null = open("/dev/null", O_WRONLY);
        std::vector<std::string> quiet = kLongRun;
        quiet.push_back("-q");
        const pid_t pid = spawn(dir, simCommand(quiet), null, null);
        close(null);
        // Polls every 5 ms for up to 20 s until the temporary file shows up, so the signal arrives
        // while the picture is still being written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!tempOf("t.svg") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The signal is sent even if no temporary file appeared, so the remaining checks still run
        // and report.
        EXPECT_TRUE(tempOf("t.svg")) << "no temporary file appeared";
        kill(pid, sig);
        const Result r = finished(pid);
        // r.signal equal to sig means the process was ended by the same signal, not by an exit
        // with some status.
        EXPECT_EQ(r.signal, sig) << "exit status " << r.status;
        // An empty set means the temporary file was removed, no t.svg was written and no core file
        // landed.
        EXPECT_EQ(files(), std::set<std::string>{}) << strsignal(sig);
    }
}

TEST_F(Outputs, AClosedPipeOnStdoutEndsTheRunQuietly) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // With the read end closed before the child starts, its first write to stdout raises SIGPIPE.
    close(pipeFds[0]);  // the reader is gone before anything is written
    // stderr goes to a file so the test can show nothing at all was printed there.
    const int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT, 0644);
    const Result r = finished(spawn(dir, simCommand(kLongRun), pipeFds[1], err));
    close(pipeFds[1]);
    close(err);
    // The run must end by SIGPIPE itself, with no message, and must still remove the temporary
    // file that kLongRun's --timeline creates.
    EXPECT_EQ(r.signal, SIGPIPE) << "exit status " << r.status;
    EXPECT_EQ(slurp(dir / ".stderr"), "");
    // .stderr is the one file the test itself made, so it is removed before the directory must be
    // empty.
    fs::remove(dir / ".stderr");
    EXPECT_EQ(files(), std::set<std::string>{});
}

// Starts quorvex-sim in the directory with stdout closed, as `>&-` does.
Result runWithStdoutClosed(const fs::path &dir, const std::vector<std::string> &args) {
    // O_TRUNC so text from an earlier call in the same directory cannot mix into this one.
    const int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, a failed chdir or dup2 ends it with 127 before exec, so such a failure
        // shows as that status and not as a run.
        if (chdir(dir.c_str()) != 0 || dup2(err, 2) < 0) _exit(127);
        // File descriptor 1 is left closed in the new program, as `>&-` leaves it, so its first
        // write to stdout fails.
        close(1);
        std::vector<std::string> command = simCommand(args);
        std::vector<char *> argv;
        // The pointers point into `command`, which lives until execv, so argv stays valid; execv
        // does not search PATH, so simCommand's first element must be a path.
        for (std::string &a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails.
        _exit(127);
    }
    // The parent closes its copy; the child's descriptor 2 stays open on the file until it exits.
    close(err);
    Result r = finished(pid);
    r.err = slurp(dir / ".stderr");
    fs::remove(dir / ".stderr");
    return r;
}

TEST_F(Outputs, AClosedStdoutFailsTheRunWithOrWithoutAPicture) {
    for (const bool picture : {false, true}) {
        std::vector<std::string> args{"--map-minutes", "2", "--scenario", "none"};
        // The second pass adds a picture, to show a picture does not change how the failed stdout
        // is reported.
        if (picture) args.insert(args.end(), {"--timeline", "c.svg"});
        const Result r = runWithStdoutClosed(dir, args);
        EXPECT_EQ(r.status, 2) << "picture " << picture << ": " << r.err;
        // In both passes the run fails with status 2 and this single line.
        EXPECT_EQ(r.err, "quorvex-sim: cannot write the output\n");
        // Neither the text view nor anything else went into a picture.
        EXPECT_EQ(files(), std::set<std::string>{});
    }
}

TEST_F(Outputs, APictureThatIsStandardOutputOrErrorIsRefused) {
    for (const int fd : {1, 2}) {
        // The test's own open file becomes the child's stdout (fd 1) or stderr (fd 2), so the
        // program finds s.svg already open as one of its streams.
        const int file = open((dir / "s.svg").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int other = open("/dev/null", O_WRONLY);
        // The other stream goes to /dev/null, so only s.svg can show what the run wrote.
        const Result r = finished(spawn(dir, simCommand({"--scenario", "none", "--timeline", "s.svg"}),
                                        fd == 1 ? file : other, fd == 2 ? file : other));
        close(file);
        close(other);
        EXPECT_EQ(r.status, 2);
        const std::string said = slurp(dir / "s.svg");
        // When s.svg is stdout, the refusal goes to stderr, here /dev/null, and the file stays
        // empty; when s.svg is stderr, the refusal itself is written into it.
        if (fd == 1)
            EXPECT_EQ(said, "") << "the refusal goes to stderr";
        else
            EXPECT_EQ(said,
                      "quorvex-sim: --timeline: s.svg is standard error, where the run writes; the picture "
                      "would replace it\n");
        // Only s.svg exists, so no picture or temporary file was made; it is removed before the
        // next pass reopens it.
        EXPECT_EQ(files(), std::set<std::string>{"s.svg"});
        fs::remove(dir / "s.svg");
    }
    // With the file removed and the streams left as sim sets them, the same arguments succeed.
    const Result r = sim({"--scenario", "none", "--timeline", "s.svg"});
    EXPECT_EQ(r.status, 0) << "a file that is neither stays allowed: " << r.err;
}

TEST_F(Outputs, ThePictureModeFollowsTheUmask) {
    for (const mode_t mask : {022, 027, 077}) {
        // umask applies to the whole test process and is inherited by the run; it is restored
        // straight after, so later runs and tests keep the old mask.
        const mode_t before = umask(mask);
        const Result r = sim({"--scenario", "none", "--map-minutes", "1", "-q", "--timeline", "u.svg"});
        umask(before);
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(stat((dir / "u.svg").c_str(), &st), 0);
        // The picture's permission bits must be 0666 less the mask: 022 gives 0644, 027 gives
        // 0640, 077 gives 0600.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        fs::remove(dir / "u.svg");
    }
}

}  // namespace
