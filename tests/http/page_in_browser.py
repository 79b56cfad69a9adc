#!/usr/bin/python3
"""The jobs page of `karvel serve --http` in a real headless Chromium.

Starts `karvel serve` on loopback ports of its own, loads the page at
1024 px wide, sends a job with `karvel send` to the raw port, waits for it
to appear without a reload, opens its ticket from the keyboard at 100 %,
and checks the picture is shown at its own size. --screenshot keeps a
picture of the page as it then stands.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# What the test needs, from the Debian packages scripts/install-deps.sh
# installs. A missing piece fails the test, saying which; it is never
# passed over in silence.
SETUP = ("install chromium, chromium-driver and python3-selenium (scripts/install-deps.sh), "
         "or configure with -DKARVEL_BROWSER_TEST=OFF to leave this test out")


def missing_piece():
    """What of the browser, its driver and Selenium is not there, or None."""
    if not shutil.which("chromium"):
        return "no chromium on PATH"
    if not shutil.which("chromedriver"):
        return "no chromedriver on PATH"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "no selenium module in %s" % sys.executable
    return None


MISSING = missing_piece()
if MISSING:
    sys.stderr.write("page_in_browser: cannot run: %s: %s\n" % (MISSING, SETUP))
    sys.exit(1)

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support import expected_conditions as ready  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def start_serve(karvel, folder):
    out = os.path.join(folder, "out")
    os.mkdir(out)
    serve = subprocess.Popen(
        [karvel, "serve", "--out", out, "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"],
        stdout=subprocess.PIPE, text=True)
    raw = http = None
    deadline = time.monotonic() + 20
    while (raw is None or http is None) and time.monotonic() < deadline:
        line = serve.stdout.readline()
        if not line:
            break
        found = re.match(r"listening on 127\.0\.0\.1:(\d+),", line)
        if found:
            raw = int(found.group(1))
        found = re.match(r"http on 127\.0\.0\.1:(\d+),", line)
        if found:
            http = int(found.group(1))
    if raw is None or http is None:
        serve.kill()
        raise SystemExit("karvel serve said no ports")
    return serve, raw, http


def browser(folder):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1024,900", "--user-data-dir=" + os.path.join(folder, "profile"),
                     "--no-first-run", "--disable-extensions", "--disable-background-networking"):
        options.add_argument(argument)
    options.binary_location = shutil.which("chromium")
    service = Service(shutil.which("chromedriver"), log_path=os.path.join(folder, "chromedriver.log"))
    return webdriver.Chrome(service=service, options=options)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--karvel", required=True)
    parser.add_argument("--screenshot", help="keep a picture of the page with the ticket open")
    arguments = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="karvel-page-")
    env_state = os.path.join(folder, "state")
    os.environ["XDG_STATE_HOME"] = env_state
    serve, raw, http = start_serve(arguments.karvel, folder)
    driver = None
    try:
        driver = browser(folder)
        driver.set_window_size(1024, 900)
        wait = WebDriverWait(driver, 20)
        driver.get("http://127.0.0.1:%d/" % http)
        wait.until(lambda d: "Live" in d.find_element(By.ID, "status").text)
        assert not driver.find_elements(By.CSS_SELECTOR, "li.job"), "a job before any was sent"

        sent = subprocess.run([arguments.karvel, "send", "--printer", "127.0.0.1:%d" % raw],
                              capture_output=True, text=True, timeout=60)
        assert sent.returncode == 0, sent.stderr
        item = wait.until(ready.presence_of_element_located((By.CSS_SELECTOR, 'li.job[data-job="1"]')))
        text = item.text
        assert "Job 1" in text and "127.0.0.1:" in text and "complete" in text, text
        link = item.find_element(By.PARTIAL_LINK_TEXT, "job-1.prn")
        assert link.get_attribute("href").endswith("/jobs/1.prn")

        # The page fits 1024 px: nothing wider than the window.
        width = driver.execute_script("return document.documentElement.scrollWidth")
        assert width <= 1024, "the page is %d px wide" % width

        # By keyboard: tab to the ticket, open it, it shows at 100 %.
        ticket = item.find_element(By.CSS_SELECTOR, "button.ticket")
        wait.until(lambda d: d.execute_script("return arguments[0].querySelector('img').complete "
                                              "&& arguments[0].querySelector('img').naturalWidth > 0", ticket))
        body = driver.find_element(By.TAG_NAME, "body")
        for _ in range(20):
            if driver.switch_to.active_element == ticket:
                break
            body.send_keys(Keys.TAB)
        assert driver.switch_to.active_element == ticket, "the ticket cannot be reached by Tab"
        ticket.send_keys(Keys.ENTER)
        viewer = wait.until(ready.visibility_of_element_located((By.ID, "viewer")))
        image = driver.find_element(By.ID, "viewer-image")
        wait.until(lambda d: d.execute_script("return arguments[0].complete && arguments[0].naturalWidth > 0", image))
        natural, shown = driver.execute_script(
            "return [arguments[0].naturalWidth, arguments[0].getBoundingClientRect().width]", image)
        assert abs(natural - shown) < 1, "at 100 %% the ticket is %s px wide, its picture %s" % (shown, natural)
        assert driver.find_element(By.ID, "zoom-full").get_attribute("aria-pressed") == "true"
        if arguments.screenshot:
            driver.save_screenshot(arguments.screenshot)

        # Fit makes it no wider than the viewer; Escape closes it and gives focus back.
        driver.find_element(By.ID, "zoom-fit").click()
        fitted = driver.execute_script("return arguments[0].getBoundingClientRect().width", image)
        assert fitted <= 1024, fitted
        driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        wait.until(ready.invisibility_of_element_located((By.ID, "viewer")))
        assert driver.switch_to.active_element == ticket, "focus did not return to the ticket"
        print("page: job appeared, ticket opened at 100 %% (%d px), closed by Escape" % natural)
        return 0
    finally:
        if driver is not None:
            driver.quit()
        serve.send_signal(signal.SIGTERM)
        try:
            serve.wait(timeout=15)
        except subprocess.TimeoutExpired:
            serve.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
