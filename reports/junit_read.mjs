// Reads JUnit files with junit2json, the npm consumer that the set-up step
// installs, and prints what it understood: per file the totals of the root,
// the testcases and failures it found, and every failure and property.
//   node junit_read.mjs CONSUMER_DIR FILE...
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [consumer, ...files] = process.argv.slice(2);
const { parse } = await import(pathToFileURL(join(consumer, "dist/esm/index.js")).href);
for (const file of files) {
  const root = await parse(await readFile(file, "utf8"));
  const suites = root.testsuite ?? [];
  const cases = suites.flatMap((suite) => suite.testcase ?? []);
  const failed = cases.filter((testcase) => (testcase.failure ?? []).length > 0);
  const errored = cases.filter((testcase) => (testcase.error ?? []).length > 0);
  console.log(`file ${file}`);
  console.log(`root tests=${root.tests} failures=${root.failures} errors=${root.errors}`);
  console.log(`read suites=${suites.length} testcases=${cases.length} failures=${failed.length}` +
              ` suite_tests=${suites.reduce((sum, suite) => sum + (suite.tests ?? 0), 0)}` +
              ` suite_failures=${suites.reduce((sum, suite) => sum + (suite.failures ?? 0), 0)}` +
              ` errors=${errored.length} suite_names=${new Set(suites.map((suite) => suite.name)).size}`);
  for (const testcase of errored) {
    console.log(`error ${testcase.classname} ${testcase.name}: ${testcase.error[0].message}`);
  }
  for (const testcase of cases) {
    if (testcase["system-out"]) console.log(`system-out ${testcase.classname} ${testcase.name}: ${JSON.stringify(testcase["system-out"])}`);
  }
  for (const testcase of failed) {
    const failure = testcase.failure[0];
    console.log(`failure ${testcase.classname} ${testcase.name}: ${failure.message} | ${JSON.stringify(failure.inner ?? "")}`);
  }
  for (const suite of suites) {
    for (const property of suite.properties ?? []) console.log(`property ${suite.name}: ${property.name}=${property.value}`);
  }
}
